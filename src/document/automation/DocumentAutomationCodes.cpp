#include "document/automation/DocumentAutomation.h"

#include "document/DocumentHost.h"
#include "document/KalmioDoc.h"
#include "document/PointCommands.h"
#include "document/automation/AutomationError.h"

#include <optional>

namespace {

// A macro that steps through characters keeps the windows painted and the stop command
// reachable: the navigation members pump the waiting events on every way out, errors
// included.
class CPumpOnExit {
public:
    explicit CPumpOnExit(IDocumentHost &host) : m_host(host) {}
    ~CPumpOnExit() { m_host.PumpWaitingMessages(); }
    CPumpOnExit(const CPumpOnExit &) = delete;
    CPumpOnExit &operator=(const CPumpOnExit &) = delete;

private:
    IDocumentHost &m_host;
};

// The scope of a navigation member: the user's stop request ends the macro at its next
// navigation, and the events are pumped on the way out.
class CNavigationCall {
public:
    explicit CNavigationCall(IDocumentHost &host) : m_pump(host)
    {
        if (host.IsMacroStopRequested())
            RaiseAutomationError(automation_error::UserStopped);
    }

private:
    CPumpOnExit m_pump;     // a member, so that it pumps even when the check raises
};

// A pending edit of the numeric point table belongs to the character shown so far.
void CommitPointTableEdit(IDocumentHost &host)
{
    if (IPointEditSite *site = host.GetActivePointEditSite())
        site->CommitPointTableEdit();
}

// The Shift-JIS codes of the gaiji area.
constexpr int kFirstGaijiSjis = 0xF040;
constexpr int kLastGaijiSjis = 0xF9FC;

// The document code kind of an automation kind; another kind raises.
int CodeKindOf(int16_t kind)
{
    switch (kind) {
    case 0: return CODE_SJIS;
    case 1: return CODE_JIS;
    case 2: return CODE_UNICODE;
    default: RaiseAutomationError(automation_error::BadCodeKind);
    }
}

// The 16-bit code a script passed. A four-digit hex literal is a VBScript Integer
// (&HF040 is -4032), so a negative value stands for its 16-bit pattern.
std::optional<uint16_t> CharCode(int32_t code)
{
    if (code < INT16_MIN || code > UINT16_MAX)
        return std::nullopt;
    return uint16_t(code);
}

// The character a script named, when the font can show it in that direction.
std::optional<uint16_t> ShowableChar(const CKalmioDoc &doc, int32_t value, int codeKind, bool vertical)
{
    const std::optional<uint16_t> code = CharCode(value);
    if (!code || !doc.HasGlyph(*code, codeKind))
        return std::nullopt;
    // A vertical form needs a substitute glyph; unless every substitute counts, the
    // character must also be one of the vertical-form characters.
    if (vertical && !(doc.HasVerticalGlyph(doc.GetGlyphIndex(*code, codeKind, false)) &&
                      (doc.m_nVert != 0 || doc.IsVerticalFormChar(*code, codeKind, doc.m_nFontKind))))
        return std::nullopt;
    return code;
}

}  // namespace

void CDocumentAutomation::SetCode(int16_t kind, int32_t code, bool vertical, bool newWindow)
{
    CKalmioDoc *doc = Doc();
    if (!doc)
        return;
    IDocumentHost &host = doc->Host();
    const CNavigationCall call(host);
    const int codeKind = CodeKindOf(kind);
    const std::optional<uint16_t> shown = ShowableChar(*doc, code, codeKind, vertical);
    if (!shown)
        RaiseAutomationError(automation_error::InvalidChar);
    CommitPointTableEdit(host);
    doc->ActivateOrOpenChar(newWindow, *shown, codeKind, vertical);
}

void CDocumentAutomation::StepCode(bool forward)
{
    CKalmioDoc *doc = Doc();
    if (!doc)
        return;
    IDocumentHost &host = doc->Host();
    const CNavigationCall call(host);
    if (!Active())
        return;
    CommitPointTableEdit(host);
    if (!(forward ? doc->FindNextChar(false) : doc->FindPrevChar(false)))
        RaiseAutomationError(automation_error::NoSuchChar);
}

void CDocumentAutomation::ViewNextCode() { StepCode(true); }
void CDocumentAutomation::ViewPreviousCode() { StepCode(false); }

bool CDocumentAutomation::IsRegisteredCode(int16_t kind, int32_t code, bool vertical) const
{
    const int codeKind = CodeKindOf(kind);
    const CKalmioDoc *doc = Doc();
    if (!doc)
        return false;
    const std::optional<uint16_t> shown = ShowableChar(*doc, code, codeKind, vertical);
    return shown && doc->HasGlyphOutline(*shown, codeKind, vertical);
}

int32_t CDocumentAutomation::GetNoRegisteredEUDCCode() const
{
    const CKalmioDoc *doc = Doc();
    if (!doc)
        return 0;
    if (!doc->Host().IsGaijiMode())
        RaiseAutomationError(automation_error::OpenFileNotGaiji);
    for (int code = kFirstGaijiSjis; code <= kLastGaijiSjis; ++code)
        if (doc->HasGlyph(uint16_t(code), CODE_SJIS) && !doc->HasGlyphOutline(uint16_t(code), CODE_SJIS, false))
            return code;
    return 0;
}

CDocumentAutomation::Code CDocumentAutomation::GetCode(int16_t kind) const
{
    const CCharData *data = Active();
    if (!data)
        RaiseAutomationError(automation_error::NotEditWindow);
    const int codeKind = CodeKindOf(kind);
    const CKalmioDoc &doc = *Doc();
    uint16_t code = 0;
    switch (codeKind) {
    case CODE_SJIS: code = doc.CodeToSjis(data->m_wCode, data->m_nCodeKind, doc.m_nFontKind); break;
    case CODE_JIS: code = doc.CodeToJis(data->m_wCode, data->m_nCodeKind, doc.m_nFontKind); break;
    default: code = doc.CodeToUnicode(data->m_wCode, data->m_nCodeKind, doc.m_nFontKind); break;
    }
    return {code, data->m_bVertical};
}
