#pragma once

#include "document/CharData.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class CByteFile;
class CKalmioDoc;
class CSaveFile;
class CGlyphFilter;
class IDocumentHost;
struct CGlyphEditState;

// The result of one character's copy.
enum GlyphCopyResult {
    GLYPH_COPY_NONE = 1,    // nothing was copied
    GLYPH_COPY_DONE = 2,    // at least one form was written
    GLYPH_COPY_ABORT = 3,   // the whole batch stops
};

// What the user chose for one batch copy (the batch-copy dialog's values, the code fields
// already parsed). Paths are UTF-8.
struct CBatchCopySettings {
    std::string sourcePath;         // ".ttf" is appended to a path without any '.'
    // The member of a collection source; nullopt asks the user (the collection dialog).
    std::optional<int> sourceMember;
    std::string destinationPath;    // an existing font is copied into; else a new one is made
    // Which characters: a code list file, else the range from sourceFirst to sourceLast.
    bool useList = false;
    std::string listPath;
    uint16_t sourceFirst = 0;
    uint16_t sourceLast = 0xFFFF;
    uint16_t destinationFirst = 0;
    // Each character to its own code; also when both first codes are equal. Else the
    // drawn characters of the range are packed onto consecutive destination characters.
    bool sameCode = true;
    int codeKind = CODE_SJIS;       // CODE_SJIS, CODE_JIS or CODE_UNICODE; a list's header wins
    // A new destination: its template (0 proportional, 1 fixed pitch, 2 the source's kind),
    // and the gaiji template instead.
    int widthMode = 2;
    bool gaiji = false;
    // Ascent and descent of the destination: the source's, scaled to the destination's em
    // and kept within 512..1024 and 0..512, or the values given.
    bool sameMetrics = true;
    unsigned ascent = 880;
    unsigned descent = 144;
    // The glyph filter plug-in every copied outline passes through; empty for none.
    std::filesystem::path filterLibrary;
};

// How a run ended, for the report that closes it.
struct CBatchCopyReport {
    enum Outcome {
        Written,    // the destination file holds the copy
        Stopped,    // a stop request ended the loop: nothing was written
        Refused,    // the preparation refused (its message was shown): nothing was written
        Failed,     // a read, memory or write failure (its message was shown): nothing was written
    };
    Outcome outcome = Refused;
    int copied = 0;             // characters of which at least one form was written
    int skipped = 0;            // characters looked at of which nothing could be copied
    int malformed = 0;          // source glyphs that could not be read (copied as nothing)
    int filterRefused = 0;      // glyphs whose filter output was refused (copied unfiltered)
    bool aborted = false;       // a glyph's filter or rewrite failed: the copy so far was written
    int stopRequest = 0;        // the stop request that ended the loop (1..3), 0 for none
    std::optional<uint16_t> stoppedAt;  // the code the loop was at when a stop or abort came
    bool namesCopied = false;   // a new font got the source's names

    // The text of the end report (UTF-8); empty for a run that the preparation refused
    // or that a failure ended, whose message has been shown already.
    std::string Text() const;
};

// What the driver needs of the program around it. Every call is made on the
// user-interface thread, from CBatchCopyDriver::Run.
class IBatchCopySite {
public:
    virtual ~IBatchCopySite() = default;

    // The host of the two documents that are never shown: the messages of the run (all of
    // them go through its ShowMessage), the collection member dialog, the bounds notice,
    // the wait cursor, the program folder (templates) and the settings.
    virtual IDocumentHost &DocumentHost() = 0;
    // Whether another running Kalmio has the font at path open (a destination it has
    // open is refused).
    virtual bool IsOpenInAnotherInstance(const std::string &path) = 0;

    // The preparation succeeded and the copy loop starts: show the progress, close the
    // program to everything but stopping. Followed by exactly one EndCopying.
    virtual void BeginCopying() = 0;
    // The character being copied (in the run's code kind) and the share done, 0..100.
    virtual void ShowProgress(uint16_t code, int percent) = 0;
    // Handles waiting events (at most once every 50 codes); false once the program quits.
    virtual bool PumpWaitingMessages() = 0;
    // 0 none, 1 cancel, 2 quit the program after the copy, 3 the session ends (quit after
    // the copy). Any request other than 0 ends the loop and nothing is written.
    virtual int StopRequest() const = 0;
    // The copy loop ended; the destination is written after this.
    virtual void EndCopying() = 0;

    // The run is over (also after a refusal): report.Text(), when not empty, is for the user.
    virtual void ShowReport(const CBatchCopyReport &report) = 0;
};

// One batch copy: characters carried from the source font into the destination font by
// code list, by range to the same codes, or packed in sequence, the destination rebuilt
// in memory and written once at the end, atomically (a new file appears only complete;
// an existing one is replaced only by a complete image, and only when nobody changed it
// since it was read). Everything that can refuse the run does so before anything is
// written: an unreadable or empty list, equal paths, a source that is not a TrueType
// font with a format 4 or 2 map, a destination that is not one of the program's own
// fonts (a collection is not), one open in another Kalmio, or a filter that cannot be used.
// A stopped run leaves a new destination absent and an existing one as it was.
class CBatchCopyDriver {
public:
    CBatchCopyDriver(IBatchCopySite &site, CBatchCopySettings settings);
    ~CBatchCopyDriver();
    CBatchCopyDriver(const CBatchCopyDriver &) = delete;
    CBatchCopyDriver &operator=(const CBatchCopyDriver &) = delete;

    // The whole run, ending with the site's ShowReport; returns what it reported.
    CBatchCopyReport Run();

    static constexpr const char *kSamePathMessage = "コピー元とコピー先が同じです。";
    static constexpr const char *kForeignDestinationMessage =
        "コピー先ファイルが、本プログラムで作成されたものではありません。";
    static constexpr const char *kOlderDestinationMessage =
        "コピー先ファイルは、旧バージョンで作成されたものです。\n本プログラムで新規ファイルとしてコピーしてください。";
    static constexpr const char *kNewerDestinationMessage =
        "コピー先ファイルは、アップバージョンのプログラムで作成されたものです。\n本プログラムで新規ファイルとしてコピーしてください。";
    static constexpr const char *kDestinationOpenMessage =
        "コピー先ファイル%1は他のKalmioで開かれているため、コピーできません。";
    static constexpr const char *kNoCharacterMapMessage =
        "コピー元ファイル%1には、コピーできる文字コード表がありません。";
    static constexpr const char *kEmptyListMessage =
        "コピーする文字コードが記入されていません。";
    static constexpr const char *kFilterLoadMessage = "%1のロードに失敗しました。";
    static constexpr const char *kFilterInitMessage = "フィルタの初期化に失敗しました。";

private:
    struct State;
    std::unique_ptr<State> m_state;
};
