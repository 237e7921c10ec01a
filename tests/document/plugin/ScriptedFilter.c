/* A glyph filter plug-in for the host's tests whose answers the test chooses: each call
 * reads the file "<this library>.script" and appends what it was asked to
 * "<this library>.log". Script lines (each optional):
 *   version N          FLT_GetVersion's result (1 when absent)
 *   name TEXT | noname FLT_GetName's text ("Scripted" when absent) or a null pointer
 *   init fail [TEXT]   FLT_Initialize fails, FLT_GetLastErrorMessage giving TEXT or null
 *   convert fail [TEXT]
 *   output x,y,f ...   FLT_Convert's points (the input echoed when absent)
 *   output null N      a null pointer with the count N
 *   output count N     the input echoed but the count N (a negative one, say)
 * Built once with every function and once without FLT_Convert (SCRIPTED_NO_CONVERT). */
#define _GNU_SOURCE
#include "filters/FilterApi.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char g_error[256];
static int g_hasError;

static void SidecarPath(const char *suffix, char *path, size_t size)
{
    Dl_info info;
    path[0] = 0;
    if (dladdr((void *)&SidecarPath, &info) && info.dli_fname)
        snprintf(path, size, "%s%s", info.dli_fname, suffix);
}

static void Log(const char *format, ...)
{
    char path[4096];
    va_list args;
    SidecarPath(".log", path, sizeof path);
    FILE *log = fopen(path, "a");
    if (!log)
        return;
    va_start(args, format);
    vfprintf(log, format, args);
    va_end(args);
    fputc('\n', log);
    fclose(log);
}

/* The rest of the script line that starts with key, or null. */
static const char *ScriptLine(const char *key, char *line, size_t size)
{
    char path[4096];
    SidecarPath(".script", path, sizeof path);
    FILE *script = fopen(path, "r");
    const char *found = NULL;
    size_t length = strlen(key);
    while (script && !found && fgets(line, (int)size, script)) {
        line[strcspn(line, "\r\n")] = 0;
        if (strncmp(line, key, length) == 0 && (line[length] == ' ' || line[length] == 0))
            found = line[length] ? line + length + 1 : line + length;
    }
    if (script)
        fclose(script);
    return found;
}

/* A "fail [TEXT]" line of key: non-zero when it fails, with its text as the error. */
static int Fails(const char *key)
{
    char line[512];
    const char *rest = ScriptLine(key, line, sizeof line);
    if (!rest || strncmp(rest, "fail", 4) != 0)
        return 0;
    g_hasError = rest[4] == ' ';
    if (g_hasError)
        snprintf(g_error, sizeof g_error, "%s", rest + 5);
    return 1;
}

FLT_EXPORT int FLT_GetVersion(void)
{
    char line[512];
    const char *rest = ScriptLine("version", line, sizeof line);
    return rest ? atoi(rest) : 1;
}

FLT_EXPORT const char *FLT_GetName(void)
{
    static char name[512];
    char line[512];
    if (ScriptLine("noname", line, sizeof line))
        return NULL;
    const char *rest = ScriptLine("name", line, sizeof line);
    snprintf(name, sizeof name, "%s", rest ? rest : "Scripted");
    return name;
}

FLT_EXPORT int FLT_Initialize(int a, int b)
{
    Log("init %d %d", a, b);
    g_hasError = 0;
    return !Fails("init");
}

FLT_EXPORT int FLT_SetEnvironment(void *window)
{
    Log("setenv %d", window != NULL);
    return 1;
}

#ifndef SCRIPTED_NO_CONVERT
static FLT_POINT g_output[1024];

FLT_EXPORT int FLT_Convert(int em, int ascent, int descent, int advance, FLT_POINT *points, int count,
                           FLT_POINT **out, int *outCount)
{
    char line[4096];
    const char *rest;
    int n = 0;
    Log("convert %d", count);
    Log("metrics %d %d %d %d", em, ascent, descent, advance);
    for (int i = 0; i < count; ++i)
        Log("in %d,%d,%d", points[i].x, points[i].y, points[i].flags);
    g_hasError = 0;
    if (Fails("convert"))
        return 0;
    rest = ScriptLine("output", line, sizeof line);
    if (rest && strncmp(rest, "null ", 5) == 0) {
        *out = NULL;
        *outCount = atoi(rest + 5);
        return 1;
    }
    if (rest && strncmp(rest, "count ", 6) == 0) {
        if (count > 0)
            memcpy(g_output, points, sizeof(FLT_POINT) * (size_t)(count < 1024 ? count : 1024));
        *out = g_output;
        *outCount = atoi(rest + 6);
        return 1;
    }
    if (rest) {
        int x, y, f, used;
        while (n < 1024 && sscanf(rest, " %d,%d,%d%n", &x, &y, &f, &used) == 3) {
            g_output[n].x = (int16_t)x;
            g_output[n].y = (int16_t)y;
            g_output[n].flags = (uint16_t)f;
            ++n;
            rest += used;
        }
    } else {
        n = count < 1024 ? count : 1024;
        if (n > 0)
            memcpy(g_output, points, sizeof(FLT_POINT) * (size_t)n);
    }
    if (n > 0)
        *out = g_output;
    *outCount = n;
    return 1;
}
#endif

FLT_EXPORT const char *FLT_GetLastErrorMessage(void) { return g_hasError ? g_error : NULL; }

FLT_EXPORT void FLT_Shutdown(void) { Log("shutdown"); }
