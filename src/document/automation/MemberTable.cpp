/*
 * Finds automation members in a table by name or by id, and raises automation errors in the script
 * engine with the text that belongs to their number.
 */
#include "document/automation/MemberTable.h"
#include "document/automation/AutomationError.h"

#include "script/ScriptError.h"
#include "script/Utf16.h"

#include <algorithm>
#include <cctype>
#include <map>

const AutomationMember *FindAutomationMember(std::span<const AutomationMember> table, std::string_view name)
{
    auto same = [name](const AutomationMember &m) {
        // The lengths must agree as well, so "savE" finds Save but not SaveAs. The casts are
        // needed because tolower is undefined for negative char values other than EOF.
        return std::ranges::equal(m.name, name, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    auto it = std::ranges::find_if(table, same);
    // The pointer leads into the caller's table and is valid only as long as that table's storage;
    // nullptr means that no member has the name.
    return it == table.end() ? nullptr : &*it;
}

const AutomationMember *FindAutomationMember(std::span<const AutomationMember> table, int dispatchId)
{
    // The ids are searched for rather than used as an index, so this lookup does not depend on the
    // table's order.
    auto it = std::ranges::find(table, dispatchId, &AutomationMember::dispatchId);
    return it == table.end() ? nullptr : &*it;
}

const char *AutomationErrorText(int code)
{
    // The map is built on the first call and kept. Its texts are string literals, so the returned
    // pointers stay valid.
    static const std::map<int, const char *> texts = {
        {1000, "ファイルがオープンされています。\nファイルをクローズしてから実行する必要があります。"},
        {1001, "ファイルのオープンに失敗しました。"},
        {1002, "引数が間違っています。"},
        {1003, "指定された書体名のフォントはインストールされていません。"},
        {1004, "ファイル名はフルパスで指定してください。"},
        {1005, "指定されたファイルは外字ファイルではありません。"},
        {1006, "外字ファイルのコピーに失敗しました。"},
        {1007, "指定されたファイルはWindows標準の外字ファイルですが、そのファイルは存在しません。"},
        {1008, "指定された書体に外字ファイルは登録されていません。"},
        {1009, "外字のリンクの書き込みに失敗しました。"},
        {2001, "輪郭開始点を追加するには、既存の輪郭が閉じていなければなりません。"},
        {2002, "輪郭終了点を追加するには、輪郭開始点との間に1点以上なければなりません。"},
        {2003, "既存の輪郭が閉じていなければなりません。"},
        {2004, "フィルタ名が無効です。"},
        {2005, "この文字には設定できません。"},
        {2006, "指定された文字は無効です。"},
        {2007, "輪郭点がなにもないため設定できません。"},
        {2008, "指定されたインデックスに点はありません。"},
        {2009, "文字は存在しません。"},
        {2010, "値が有効範囲内にありません。"},
        {2011, "指定されたコード種別が不適当です。"},
        {2012, "オープンされているファイルは、外字ファイルではありません。"},
        {2013, "Kalmioで作成されたファイルでないため、この操作はできません。"},
        {2014, "アクティブウィンドウが編集用ウィンドウでありません。"},
        {2015, "保存に失敗しました。"},
        {2016, "CSVファイルの読み書きに失敗しました。"},
        {2017, "フィルタの処理に失敗しました。"},
        {3000, "ユーザにより中止されました。"},
    };
    auto it = texts.find(code);
    // An unknown number gives an empty text, not nullptr, because RaiseAutomationError makes a
    // std::string from the result.
    return it == texts.end() ? "" : it->second;
}

void RaiseAutomationError(int code)
{
    RaiseAutomationError(code, AutomationErrorText(code));
}

void RaiseAutomationError(int code, const std::string &description)
{
    // The texts are UTF-8 and the script engine takes UTF-16, so each description is converted
    // here.
    kalmio::script::raiseError(code, kalmio::script::utf8ToUtf16(description));
}
