/*
 * Looks up message texts by number and fills in their markers. LoadStringResource searches a
 * constant table that must stay sorted, and its result can serve as the template for FormatString,
 * which builds a new string.
 */
#include "platform/StringTable.h"

#include <algorithm>
#include <iterator>

namespace {

// text refers to a string literal, so the views handed out stay valid for the whole run.
struct Entry {
    int id;
    std::string_view text;
};

// Sorted by id.
constexpr Entry kStrings[] = {
    {128, "Kalmio"},
    {10001, "ファイルが見つからない"},
    {10002, "不正パス"},
    {10003, "オープン ファイル数超過"},
    {10004, "ファイル アクセス禁止"},
    {10005, "不正ファイル ハンドル使用"},
    {10006, "作業中のカレント ディレクトリの削除不可"},
    {10007, "ディレクトリ フル"},
    {10008, "ファイル ポインタ設定エラー"},
    {10009, "ハードウェア エラー"},
    {10010, "SHARE.EXE 未ロードまたは共有領域ロック済み"},
    {10011, "ロック済み領域のロック要求"},
    {10012, "ディスクの空き容量が足りない"},
    {10013, "ファイルの終わりに到達"},
    {10014, "エラーなし"},
    {10015, "未定義エラー"},
    {10016, "ファイル%1のオープンに失敗しました。\n原因：%2"},
    {10017, "ファイル%1の書き込みに失敗しました。\n原因：%2"},
    {10018, "ファイル%1の読み込みに失敗しました。\n原因：%2"},
    {10019, "ファイル%1のアクセスに失敗しました。\n原因：%2"},
    {10028, "メモリが足りません。"},
    {10153, "レジストリのオープンに失敗しました。"},
    {10154, "レジストリの書き込みに失敗しました。"},
    {10155, "レジストリの読み込みに失敗しました。"},
    {10156, "ファイル%1の作成に失敗しました。"},
    {61443, "無題"},
    {61699, "%1 への変更を保存しますか?"},
};

// The binary search relies on this order; an entry added in the wrong place stops the build.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const Entry &a, const Entry &b) { return a.id < b.id; }));

}  // namespace

std::string_view LoadStringResource(int id)
{
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const Entry &entry, int key) { return entry.id < key; });
    // lower_bound gives the first id not below the one sought: for 10020 it stops at 10028, so the
    // ids must be compared too.
    return it != std::end(kStrings) && it->id == id ? it->text : std::string_view();
}

std::string FormatString(std::string_view templateText, std::initializer_list<std::string_view> args)
{
    std::string out;
    // One pass over the template: inserted arguments are not scanned again, so a file name
    // containing "%2" stays as it is. Working by bytes is fine for UTF-8, where '%' never occurs
    // inside a longer character.
    for (size_t i = 0; i < templateText.size(); ++i) {
        char c = templateText[i];
        // A '%' at the very end has no next character and is copied as it is.
        if (c == '%' && i + 1 < templateText.size()) {
            char next = templateText[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            // For a character below '1' this wraps to a huge number, which the digit test on the
            // next line keeps from being used. "%1" gives index 0.
            size_t index = size_t(next - '1');
            if (next >= '1' && next <= '9' && index < args.size()) {
                out += *(args.begin() + index);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
