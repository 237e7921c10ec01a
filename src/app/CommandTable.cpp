/*
 * Holds the texts and shortcuts of the commands together with the layout of the menu bars,
 * toolbars and shape palettes, as static tables behind small accessor functions. Text lookups go
 * through FindCommandInfo, a binary search that relies on SortedCommands having ordered the table
 * first. The layouts hold little but ids, so a label is written once in the command table and
 * CCommandRouter joins the two when it builds an action. In the layouts 0 stands for a separator,
 * and in menus a negative id points into the submenu table.
 */
#include "app/CommandTable.h"

#include "app/CommandIds.h"
#include "bitmap/FontBitmapDoc.h"

#include <algorithm>
#include <array>

using namespace cmd;

namespace {

// Sorted by id on first use.
CommandInfo g_commands[] = {
    // File
    {ID_CREATE_GAIJI, "外字ﾌｧｲﾙの作成(&G)...", "外字ﾌｧｲﾙを作成し、書体とのﾘﾝｸを設定して開きます\n外字ﾌｧｲﾙの作成", ""},
    {ID_FILE_NEW, "新規作成(&N)...", "新しいﾌｫﾝﾄを作成します\n新規作成", "Ctrl+N"},
    {ID_FILE_OPEN, "開く(&O)...", "既存のﾌｫﾝﾄﾌｧｲﾙを開きます\n開く", "Ctrl+O"},
    {ID_OPEN_INSTALLED, "ｲﾝｽﾄｰﾙ済みを開く(&T)...", "ｲﾝｽﾄｰﾙ済みの書体を選んで開きます\nｲﾝｽﾄｰﾙ済みを開く", ""},
    {ID_FILE_CLOSE, "閉じる(&C)", "作業中のﾌｫﾝﾄを閉じます\n閉じる", ""},
    {ID_FILE_SAVE, "上書き保存(&S)", "作業中のﾌｫﾝﾄを上書きして保存します\n上書き保存", "Ctrl+S"},
    {ID_FILE_SAVE_AS, "名前を付けて保存(&A)...", "作業中のﾌｫﾝﾄを新しい名前で保存します\n名前を付けて保存", ""},
    {ID_BATCH_COPY, "一括ｺﾋﾟｰ(&A)...", "ﾌｫﾝﾄ間で文字をまとめてｺﾋﾟｰします\n一括ｺﾋﾟｰ", ""},
    {ID_IMPORT_BITMAP, "ﾋﾞｯﾄﾏｯﾌﾟの取り込み(&B)...", "ﾋﾞｯﾄﾏｯﾌﾟを読み込み、輪郭をﾄﾚｰｽします\nﾋﾞｯﾄﾏｯﾌﾟの取り込み", ""},
    {ID_FILE_IMPORT_CSV, "CSVﾌｧｲﾙの読み込み(&I)...", "CSVﾌｧｲﾙから輪郭を読み込みます\nCSVﾌｧｲﾙの読み込み", ""},
    {ID_FILE_EXPORT_CSV, "CSVﾌｧｲﾙへの書き出し(&E)...", "輪郭をCSVﾌｧｲﾙに書き出します\nCSVﾌｧｲﾙへの書き出し", ""},
    {ID_FILE_WALLPAPER, "壁紙(&B)...", "編集画面の壁紙にするﾋﾞｯﾄﾏｯﾌﾟを選びます\n壁紙", ""},
    {ID_FILE_TEMPLATE_FONT, "ﾃﾝﾌﾟﾚｰﾄﾌｫﾝﾄ(&F)...", "輪郭の背後に表示する書体を選びます\nﾃﾝﾌﾟﾚｰﾄﾌｫﾝﾄ", ""},
    {ID_FILE_PRINT, "印刷(&P)...", "作業中の文字を印刷します\n印刷", "Ctrl+P"},
    {ID_FILE_PRINT_DIRECT, "", "作業中の文字を印刷します\n印刷", ""},
    {ID_FILE_PRINT_PREVIEW, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)", "印刷ｲﾒｰｼﾞを表示します\n印刷ﾌﾟﾚﾋﾞｭｰ", ""},
    // Bitmap import. Ctrl+O belongs to File Open on the main frame; the bitmap window
    // takes it for its own open while it is active, so the menu only shows the key.
    {CFontBitmapDoc::ID_OPEN_BITMAP, "ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙを開く(&O)...\tCtrl+O", "ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙを開く\nﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙを開く", ""},
    {CFontBitmapDoc::ID_END_IMPORT, "ｲﾒｰｼﾞ取り込み終了(&X)", "ｲﾒｰｼﾞ取り込み終了\nｲﾒｰｼﾞ取り込み終了", ""},
    {CFontBitmapDoc::ID_CANCEL_IMPORT, "", "ｲﾒｰｼﾞ取り込みを取り消す\nｲﾒｰｼﾞ取り込みを取り消す", ""},
    {CFontBitmapDoc::ID_TRACE_OUTLINE, "輪郭ﾄﾚｰｽ(&O)", "輪郭をﾄﾚｰｽ\n輪郭をﾄﾚｰｽ", ""},
    {CFontBitmapDoc::ID_TRACE_OPTIONS, "", "輪郭抽出ｵﾌﾟｼｮﾝの設定\n輪郭抽出ｵﾌﾟｼｮﾝの設定", ""},
    {ID_FILE_PRINT_SETUP, "ﾌﾟﾘﾝﾀの設定(&R)...", "ﾌﾟﾘﾝﾀと印刷ｵﾌﾟｼｮﾝを変更します\nﾌﾟﾘﾝﾀの設定", ""},
    {ID_FILE_MRU_FILE1, "最近使ったﾌｧｲﾙ", "このﾌｧｲﾙを開きます\n最近使ったﾌｧｲﾙ", ""},
    {ID_FILE_MRU_FILE1 + 1, "", "このﾌｧｲﾙを開きます\n最近使ったﾌｧｲﾙ", ""},
    {ID_FILE_MRU_FILE1 + 2, "", "このﾌｧｲﾙを開きます\n最近使ったﾌｧｲﾙ", ""},
    {ID_FILE_MRU_FILE1 + 3, "", "このﾌｧｲﾙを開きます\n最近使ったﾌｧｲﾙ", ""},
    {ID_QUIT_ALL, "すべてのKalmioを終了(&Q)", "起動しているすべてのKalmioを終了します\nすべて終了", ""},
    {ID_APP_EXIT, "Kalmioの終了(&X)", "Kalmioを終了します\n終了", ""},

    // Edit
    {ID_EDIT_UNDO, "元に戻す(&U)", "直前の操作を元に戻します\n元に戻す", "Ctrl+Z"},
    {ID_EDIT_REDO, "やり直し(&R)", "元に戻した操作をやり直します\nやり直し", "Ctrl+Y"},
    {ID_EDIT_CUT, "切り取り(&T)", "選択した輪郭を切り取ってｸﾘｯﾌﾟﾎﾞｰﾄﾞに移します\n切り取り", "Ctrl+X"},
    {ID_EDIT_COPY, "ｺﾋﾟｰ(&C)", "選択した輪郭をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします\nｺﾋﾟｰ", "Ctrl+C"},
    {ID_EDIT_PASTE, "貼り付け(&P)", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞの輪郭を貼り付けます\n貼り付け", "Ctrl+V"},
    {ID_EDIT_DELETE, "削除(&D)", "選択した点を削除します\n削除", "Del"},
    {ID_EDIT_IMPORT_CHAR, "文字の取り込み(&I)...", "ｲﾝｽﾄｰﾙ済みの書体から文字の輪郭を取り込みます\n文字の取り込み", ""},
    {ID_EDIT_SELECT_ALL, "すべて選択(&L)", "すべての点を選択します\nすべて選択", "Ctrl+A"},
    {ID_EDIT_DESELECT_ALL, "選択解除(&N)", "点の選択を解除します\n選択解除", "Ctrl+D"},
    {ID_EDIT_ADD_POINT, "点の追加(&A)...", "座標を指定して点を追加します\n点の追加", ""},
    {ID_EDIT_TO_ONCURVE, "ｵﾝｶｰﾌﾞ点に変更(&O)", "選択した点をｵﾝｶｰﾌﾞ点にします\nｵﾝｶｰﾌﾞ点に変更", ""},
    {ID_EDIT_TO_OFFCURVE, "ｵﾌｶｰﾌﾞ点に変更(&F)", "選択した点をｵﾌｶｰﾌﾞ点にします\nｵﾌｶｰﾌﾞ点に変更", ""},
    {ID_EDIT_REVERSE_CONTOURS, "輪郭の向きを反転(&E)", "選択した輪郭の向きを逆にします\n輪郭の向きを反転", ""},
    {ID_EDIT_DELETE_DUPLICATES, "重なった点を削除(&M)", "選択した輪郭の同じ位置にあるｵﾝｶｰﾌﾞ点を削除します\n重なった点を削除", ""},
    {ID_EDIT_DELETE_OVERLAP, "ｵｰﾊﾞｰﾗｯﾌﾟ輪郭を削除(&V)", "重なり合う輪郭を一つにまとめます\nｵｰﾊﾞｰﾗｯﾌﾟ輪郭を削除", ""},
    {ID_JOIN_CONTOURS, "輪郭の結合(&J)", "選択した2点で2つの輪郭をつなぎます\n輪郭の結合", ""},
    {ID_CUT_CONTOUR, "輪郭の切断(&K)", "選択した2点で輪郭を2つに分けます\n輪郭の切断", ""},
    {ID_ALIGN_VERTICAL, "縦に整列(&H)", "選択した点を縦に揃えます\n縦に整列", ""},
    {ID_ALIGN_HORIZONTAL, "横に整列(&W)", "選択した点を横に揃えます\n横に整列", ""},
    {ID_MIRROR_HORIZONTAL, "左右反転(&Z)", "選択した輪郭を左右に反転します\n左右反転", ""},
    {ID_MIRROR_VERTICAL, "上下反転(&Y)", "選択した輪郭を上下に反転します\n上下反転", ""},
    {ID_CENTER_LEFT_RIGHT, "左右中央に移動(&1)", "選択した点を文字幅の中央に移動します\n左右中央に移動", ""},
    {ID_CENTER_TOP_BOTTOM, "上下中央に移動(&2)", "選択した点を上端ﾗｲﾝと下端ﾗｲﾝの中央に移動します\n上下中央に移動", ""},
    {ID_FONT_INFO, "ﾌｫﾝﾄ情報(&I)...", "ﾌｫﾝﾄの書体名とﾒﾄﾘｸｽを設定します\nﾌｫﾝﾄ情報", ""},
    {ID_CHAR_INFO, "文字情報(&C)...", "文字幅とｻｲﾄﾞﾍﾞｱﾘﾝｸﾞを設定します\n文字情報", ""},
    {ID_FONT_DATA_CHECK, "ﾌｫﾝﾄﾃﾞｰﾀのﾁｪｯｸ(&K)", "ﾌｫﾝﾄﾃﾞｰﾀを点検します\nﾌｫﾝﾄﾃﾞｰﾀのﾁｪｯｸ", ""},
    {ID_EDIT_OPTIONS, "ｵﾌﾟｼｮﾝ(&O)...", "ｸﾞﾘｯﾄﾞやﾃﾞｰﾀ範囲などの編集の設定を変更します\nｵﾌﾟｼｮﾝ", ""},

    // View
    {ID_VIEW_OTHER_CHAR_NEW, "文字を指定して新しいｳｨﾝﾄﾞｳで開く(&W)...", "文字を指定して新しいｳｨﾝﾄﾞｳに表示します\n文字を指定して開く", ""},
    {ID_VIEW_OTHER_CHAR_SAME, "文字を指定して開く(&O)...", "文字を指定して作業中のｳｨﾝﾄﾞｳに表示します\n文字の指定", "Ctrl+T"},
    {ID_VIEW_PREV_CHAR_NEW, "前の文字を新しいｳｨﾝﾄﾞｳで開く(&B)", "前の文字を新しいｳｨﾝﾄﾞｳに表示します\n前の文字(新しいｳｨﾝﾄﾞｳ)", ""},
    {ID_VIEW_NEXT_CHAR_NEW, "次の文字を新しいｳｨﾝﾄﾞｳで開く(&F)", "次の文字を新しいｳｨﾝﾄﾞｳに表示します\n次の文字(新しいｳｨﾝﾄﾞｳ)", ""},
    {ID_VIEW_PREV_CHAR_SAME, "前の文字(&P)", "前の文字を作業中のｳｨﾝﾄﾞｳに表示します\n前の文字", "Ctrl+PgUp"},
    {ID_VIEW_NEXT_CHAR_SAME, "次の文字(&N)", "次の文字を作業中のｳｨﾝﾄﾞｳに表示します\n次の文字", "Ctrl+PgDown"},
    {ID_VIEW_ZOOM_IN, "拡大(&I)", "表示を拡大します\n拡大", ""},
    {ID_VIEW_ZOOM_OUT, "縮小(&U)", "表示を縮小します\n縮小", ""},
    {ID_VIEW_FIT_TO_WINDOW, "ｳｨﾝﾄﾞｳに合わせる(&Z)", "文字をｳｨﾝﾄﾞｳの大きさに合わせて表示します\nｳｨﾝﾄﾞｳに合わせる", ""},
    {ID_VIEW_FILLED, "塗りつぶしで表示(&S)", "輪郭の内側を塗りつぶして表示します\n塗りつぶしで表示/非表示", ""},
    {ID_VIEW_POINT_NUMBERS, "点番号を表示(&M)", "点の番号を表示します\n点番号の表示/非表示", ""},
    {ID_VIEW_CONTROL_POINTS, "制御点を表示(&K)", "輪郭の制御点を表示します\n制御点の表示/非表示", ""},
    {ID_VIEW_POINT_TABLE, "数値ﾃｰﾌﾞﾙを表示(&L)", "点の座標の数値ﾃｰﾌﾞﾙを表示します\n数値ﾃｰﾌﾞﾙの表示/非表示", ""},
    {ID_VIEW_SCALE, "ｽｹｰﾙを表示(&C)", "定規を表示します\nｽｹｰﾙの表示/非表示", ""},
    {ID_VIEW_GRID, "ｸﾞﾘｯﾄﾞ線を表示(&G)", "ｸﾞﾘｯﾄﾞ線を表示します\nｸﾞﾘｯﾄﾞ線の表示/非表示", ""},
    {ID_VIEW_GUIDE_LINES, "補助線を表示(&D)", "補助線を表示します\n補助線の表示/非表示", ""},
    {ID_VIEW_WALLPAPER, "壁紙を表示(&A)", "壁紙を表示します\n壁紙の表示/非表示", ""},
    {ID_VIEW_TEMPLATE_FONT, "ﾃﾝﾌﾟﾚｰﾄﾌｫﾝﾄを表示(&T)", "ﾃﾝﾌﾟﾚｰﾄﾌｫﾝﾄの文字を表示します\nﾃﾝﾌﾟﾚｰﾄﾌｫﾝﾄの表示/非表示", ""},
    {ID_CHARACTER_LIST, "文字一覧(&H)", "ﾌｫﾝﾄの文字の一覧を表示します\n文字一覧", ""},
    {ID_VIEW_TOOLBAR, "標準ﾂｰﾙﾊﾞｰ(&T)", "標準ﾂｰﾙﾊﾞｰの表示/非表示を切り替えます\n標準ﾂｰﾙﾊﾞｰ", ""},
    {ID_TOGGLE_VIEW_BAR, "表示ﾂｰﾙﾊﾞｰ(&V)", "表示ﾂｰﾙﾊﾞｰの表示/非表示を切り替えます\n表示ﾂｰﾙﾊﾞｰ", ""},
    {ID_TOGGLE_DRAW_BAR, "描画ﾂｰﾙﾊﾞｰ(&R)", "描画ﾂｰﾙﾊﾞｰの表示/非表示を切り替えます\n描画ﾂｰﾙﾊﾞｰ", ""},
    {ID_TOGGLE_RETOUCH_BAR, "修整ﾂｰﾙﾊﾞｰ(&E)", "修整ﾂｰﾙﾊﾞｰの表示/非表示を切り替えます\n修整ﾂｰﾙﾊﾞｰ", ""},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)", "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示を切り替えます\nｽﾃｰﾀｽ ﾊﾞｰ", ""},

    // Drawing tools
    {ID_TOOL_SELECT, "図形選択(&S)", "点や輪郭を選択して移動します\n図形選択", ""},
    {ID_TOOL_HAND, "ｽｸﾛｰﾙ(&H)", "表示をﾄﾞﾗｯｸﾞしてｽｸﾛｰﾙします\nｽｸﾛｰﾙ", ""},
    {ID_TOOL_ONCURVE_PEN, "ｵﾝｶｰﾌﾞ点(&O)", "ｵﾝｶｰﾌﾞ点を打って輪郭を描きます\nｵﾝｶｰﾌﾞ点", ""},
    {ID_TOOL_OFFCURVE_PEN, "ｵﾌｶｰﾌﾞ点(&F)", "ｵﾌｶｰﾌﾞ点を打って輪郭を描きます\nｵﾌｶｰﾌﾞ点", ""},
    {ID_TOOL_LINE, "直線(&L)", "直線の輪郭を描きます\n直線", ""},
    {ID_TOOL_POLYGON, "多角形(&P)", "多角形の輪郭を描きます\n多角形", ""},
    {ID_TOOL_RECTANGLE, "長方形(&R)", "長方形の輪郭を描きます\n長方形", ""},
    {ID_TOOL_ELLIPSE, "楕円(&E)", "楕円の輪郭を描きます\n楕円", ""},
    {ID_TOOL_PENCIL, "鉛筆(&N)", "自由な線を描いて輪郭にします\n鉛筆", ""},
    {ID_TOOL_INSERT_ONCURVE, "ｵﾝｶｰﾌﾞ点の挿入(&I)", "輪郭にｵﾝｶｰﾌﾞ点を挿入します\nｵﾝｶｰﾌﾞ点の挿入", ""},
    {ID_TOOL_INSERT_OFFCURVE, "ｵﾌｶｰﾌﾞ点の挿入(&J)", "輪郭にｵﾌｶｰﾌﾞ点を挿入します\nｵﾌｶｰﾌﾞ点の挿入", ""},
    {ID_TOOL_ERASER, "消しゴム(&D)", "ｸﾘｯｸした点を削除します\n消しゴム", ""},
    {ID_TOOL_GUIDE, "補助線(&G)", "補助線を引きます\n補助線", ""},

    // Shape styles of the two palettes
    {32869, "", "右回りの長方形を角から描きます\n長方形(右回り、角から)", ""},
    {32870, "", "右回りの正方形を角から描きます\n正方形(右回り、角から)", ""},
    {32871, "", "右回りの長方形を中心から描きます\n長方形(右回り、中心から)", ""},
    {32873, "", "右回りの正方形を中心から描きます\n正方形(右回り、中心から)", ""},
    {32874, "", "左回りの長方形を角から描きます\n長方形(左回り、角から)", ""},
    {32875, "", "左回りの正方形を角から描きます\n正方形(左回り、角から)", ""},
    {32876, "", "左回りの長方形を中心から描きます\n長方形(左回り、中心から)", ""},
    {32877, "", "左回りの正方形を中心から描きます\n正方形(左回り、中心から)", ""},
    {32868, "", "右回りの楕円を角から描きます\n楕円(右回り、角から)", ""},
    {32886, "", "右回りの円を角から描きます\n円(右回り、角から)", ""},
    {32887, "", "右回りの楕円を中心から描きます\n楕円(右回り、中心から)", ""},
    {32888, "", "右回りの円を中心から描きます\n円(右回り、中心から)", ""},
    {32889, "", "左回りの楕円を角から描きます\n楕円(左回り、角から)", ""},
    {32890, "", "左回りの円を角から描きます\n円(左回り、角から)", ""},
    {32891, "", "左回りの楕円を中心から描きます\n楕円(左回り、中心から)", ""},
    {32879, "", "左回りの円を中心から描きます\n円(左回り、中心から)", ""},

    // Filter, tools, window, help
    {ID_FILTER_SETTINGS, "環境設定(&E)...", "ﾌｨﾙﾀの設定を変更します\nﾌｨﾙﾀの環境設定", ""},
    {ID_CUSTOMIZE_TOOLBAR, "ﾂｰﾙﾊﾞｰのｶｽﾀﾏｲｽﾞ(&C)...", "標準ﾂｰﾙﾊﾞｰのﾎﾞﾀﾝを変更します\nﾂｰﾙﾊﾞｰのｶｽﾀﾏｲｽﾞ", ""},
    {ID_FONTS_FOLDER, "ﾌｫﾝﾄﾌｫﾙﾀﾞ(&F)", "ﾌｫﾝﾄﾌｫﾙﾀﾞを開きます\nﾌｫﾝﾄﾌｫﾙﾀﾞ", ""},
    {ID_CHARACTER_MAP, "文字ｺｰﾄﾞ表(&M)", "文字ｺｰﾄﾞ表を起動します\n文字ｺｰﾄﾞ表", ""},
    {ID_RUN_MACRO, "ﾏｸﾛの実行(&R)...", "ﾏｸﾛを選んで実行します\nﾏｸﾛの実行", ""},
    {ID_STOP_MACRO, "ﾏｸﾛの中止(&S)", "実行中のﾏｸﾛを中止します\nﾏｸﾛの中止", ""},
    {ID_WINDOW_NEW, "新しいｳｨﾝﾄﾞｳを開く(&N)", "作業中の文字をもう一つのｳｨﾝﾄﾞｳに表示します\n新しいｳｨﾝﾄﾞｳ", ""},
    {ID_WINDOW_CASCADE, "重ねて表示(&C)", "ｳｨﾝﾄﾞｳを重ねて表示します\n重ねて表示", ""},
    {ID_WINDOW_TILE_HORZ, "並べて表示(&T)", "ｳｨﾝﾄﾞｳを並べて表示します\n並べて表示", ""},
    {ID_WINDOW_ARRANGE, "ｱｲｺﾝの整列(&A)", "最小化したｳｨﾝﾄﾞｳを整列します\nｱｲｺﾝの整列", ""},
    {ID_HELP_FINDER, "ﾄﾋﾟｯｸの検索(&H)", "ﾍﾙﾌﾟの目次を表示します\nﾍﾙﾌﾟ ﾄﾋﾟｯｸ", ""},
    {ID_CONTEXT_HELP, "", "ｸﾘｯｸした項目のﾍﾙﾌﾟを表示します\nﾍﾙﾌﾟ", "Shift+F1"},
    {ID_HELP, "", "ﾍﾙﾌﾟを表示します\nﾍﾙﾌﾟ", "F1"},
    {ID_DEFAULT_HELP, "", "ﾍﾙﾌﾟを表示します\nﾍﾙﾌﾟ", ""},
    {ID_APP_ABOUT, "ﾊﾞｰｼﾞｮﾝ情報(&A)...", "ﾌﾟﾛｸﾞﾗﾑの情報とﾊﾞｰｼﾞｮﾝを表示します\nﾊﾞｰｼﾞｮﾝ情報", ""},
};

// Every reader of the command table comes through here, because the entries are written in menu
// order while the search needs ascending ids. A new entry can therefore stand anywhere in the
// table, but its id must be unique: with two equal ids, which one a lookup finds would depend on
// how std::sort happened to place them.
std::span<const CommandInfo> SortedCommands()
{
    // The initialiser of a static local runs once, on the first call, and C++ makes other threads
    // wait until it has finished. Later calls skip the sort, so pointers handed out by
    // FindCommandInfo keep pointing at the same command.
    static const bool sorted = [] {
        std::sort(std::begin(g_commands), std::end(g_commands),
                  [](const CommandInfo &a, const CommandInfo &b) { return a.id < b.id; });
        return true;
    }();
    (void)sorted;
    return g_commands;
}

// Cuts a resource string at its first line break: the status bar prompt stands before it, the
// tooltip after it. For ID_EDIT_REDO the prompt is "元に戻した操作をやり直します" and the tooltip "やり直し".
QString ResourcePart(int id, bool tooltip)
{
    const CommandInfo *info = FindCommandInfo(id);
    // An id without an entry gives an empty string, the same result as an entry whose part is
    // empty, so callers can't tell the two apart.
    if (!info)
        return {};
    // The source strings are UTF-8 with half-width katakana and kanji; decoding them as Latin-1
    // would garble them. Searching after the decoding makes the position count QChars, as mid and
    // left expect.
    const QString text = QString::fromUtf8(info->resource);
    const qsizetype newline = text.indexOf(u'\n');
    // A string without a line break counts as prompt alone, and its tooltip is empty.
    // CCommandRouter::Action then sets no tooltip, and Qt falls back to the action's text.
    if (newline < 0)
        return tooltip ? QString() : text;
    // The + 1 steps over the line break itself, which would otherwise become the first character
    // of the tooltip.
    return tooltip ? text.mid(newline + 1) : text.left(newline);
}

// The recent files take four places in the File menus, hidden while unused.
constexpr MenuItemDef kMainFile[] = {
    {ID_CREATE_GAIJI, nullptr}, {0, nullptr}, {ID_FILE_NEW, nullptr}, {ID_FILE_OPEN, nullptr},
    {ID_OPEN_INSTALLED, nullptr}, {0, nullptr}, {ID_BATCH_COPY, nullptr}, {0, nullptr},
    {ID_FILE_MRU_FILE1, nullptr}, {ID_FILE_MRU_FILE1 + 1, nullptr}, {ID_FILE_MRU_FILE1 + 2, nullptr},
    {ID_FILE_MRU_FILE1 + 3, nullptr}, {0, nullptr}, {ID_QUIT_ALL, nullptr}, {ID_APP_EXIT, nullptr},
};
// Shared by the main and the bitmap menu bar, so an item added here shows up in both. The font
// document's View menu doesn't use this table: it ends with its own copy of these five items,
// which has to be kept in step by hand.
constexpr MenuItemDef kMainView[] = {
    {ID_VIEW_TOOLBAR, nullptr}, {ID_TOGGLE_VIEW_BAR, nullptr}, {ID_TOGGLE_DRAW_BAR, nullptr},
    {ID_TOGGLE_RETOUCH_BAR, nullptr}, {ID_VIEW_STATUS_BAR, nullptr},
};
// Shared by the main and the font document menu bar; the bitmap menu bar has no Tools menu.
constexpr MenuItemDef kTools[] = {
    {ID_CUSTOMIZE_TOOLBAR, nullptr}, {ID_FONTS_FOLDER, nullptr}, {ID_CHARACTER_MAP, nullptr},
    {ID_RUN_MACRO, nullptr}, {ID_STOP_MACRO, nullptr},
};
// Shared by the main, font document and bitmap menu bars. The other help commands, such as ID_HELP
// with F1, have a table entry but no place in this menu.
constexpr MenuItemDef kHelp[] = {
    {ID_HELP_FINDER, nullptr}, {0, nullptr}, {ID_APP_ABOUT, nullptr},
};

// Repeats the items of kMainFile and adds those that need an open font, such as saving, CSV
// exchange and printing. The two lists are separate, so a change to a common item has to be made
// in both.
constexpr MenuItemDef kDocFile[] = {
    {ID_CREATE_GAIJI, nullptr}, {0, nullptr}, {ID_FILE_NEW, nullptr}, {ID_FILE_OPEN, nullptr},
    {ID_OPEN_INSTALLED, nullptr}, {ID_FILE_CLOSE, nullptr}, {ID_FILE_SAVE, nullptr},
    {ID_FILE_SAVE_AS, nullptr}, {0, nullptr}, {ID_FILE_IMPORT_CSV, nullptr},
    {ID_FILE_EXPORT_CSV, nullptr}, {ID_IMPORT_BITMAP, nullptr}, {0, nullptr},
    {ID_FILE_WALLPAPER, nullptr}, {ID_FILE_TEMPLATE_FONT, nullptr}, {0, nullptr},
    {ID_BATCH_COPY, nullptr}, {0, nullptr}, {ID_FILE_PRINT, nullptr},
    {ID_FILE_PRINT_PREVIEW, nullptr}, {ID_FILE_PRINT_SETUP, nullptr}, {0, nullptr},
    {ID_FILE_MRU_FILE1, nullptr}, {ID_FILE_MRU_FILE1 + 1, nullptr}, {ID_FILE_MRU_FILE1 + 2, nullptr},
    {ID_FILE_MRU_FILE1 + 3, nullptr}, {0, nullptr}, {ID_QUIT_ALL, nullptr}, {ID_APP_EXIT, nullptr},
};
// The item with id -1 opens the first entry of kSubMenus, the retouch commands. Its text here
// matches that entry's title, but CCommandRouter::BuildMenu shows the title, so a new wording
// belongs in kSubMenus.
constexpr MenuItemDef kDocEdit[] = {
    {ID_EDIT_UNDO, nullptr}, {ID_EDIT_REDO, nullptr}, {0, nullptr},
    {ID_EDIT_CUT, nullptr}, {ID_EDIT_COPY, nullptr}, {ID_EDIT_PASTE, nullptr},
    {ID_EDIT_DELETE, nullptr}, {ID_EDIT_IMPORT_CHAR, nullptr}, {0, nullptr},
    {ID_EDIT_SELECT_ALL, nullptr}, {ID_EDIT_DESELECT_ALL, nullptr}, {0, nullptr},
    {ID_EDIT_ADD_POINT, nullptr}, {ID_EDIT_TO_ONCURVE, nullptr}, {ID_EDIT_TO_OFFCURVE, nullptr},
    {ID_EDIT_REVERSE_CONTOURS, nullptr}, {ID_EDIT_DELETE_DUPLICATES, nullptr},
    {ID_EDIT_DELETE_OVERLAP, nullptr}, {0, nullptr}, {-1, "輪郭の修整(&M)"}, {0, nullptr},
    {ID_FONT_INFO, nullptr}, {ID_CHAR_INFO, nullptr}, {ID_FONT_DATA_CHECK, nullptr},
    {0, nullptr}, {ID_EDIT_OPTIONS, nullptr},
};
// The same-window character commands come first and the new-window ones in a second group. The
// five bar toggles at the end repeat kMainView.
constexpr MenuItemDef kDocView[] = {
    {ID_VIEW_OTHER_CHAR_SAME, nullptr}, {ID_VIEW_PREV_CHAR_SAME, nullptr},
    {ID_VIEW_NEXT_CHAR_SAME, nullptr}, {0, nullptr}, {ID_VIEW_OTHER_CHAR_NEW, nullptr},
    {ID_VIEW_PREV_CHAR_NEW, nullptr}, {ID_VIEW_NEXT_CHAR_NEW, nullptr}, {0, nullptr},
    {ID_VIEW_ZOOM_IN, nullptr}, {ID_VIEW_ZOOM_OUT, nullptr}, {ID_VIEW_FIT_TO_WINDOW, nullptr},
    {0, nullptr}, {ID_VIEW_FILLED, nullptr}, {ID_VIEW_POINT_NUMBERS, nullptr},
    {ID_VIEW_CONTROL_POINTS, nullptr}, {ID_VIEW_POINT_TABLE, nullptr}, {ID_VIEW_SCALE, nullptr},
    {ID_VIEW_GRID, nullptr}, {ID_VIEW_GUIDE_LINES, nullptr}, {ID_VIEW_WALLPAPER, nullptr},
    {ID_VIEW_TEMPLATE_FONT, nullptr}, {0, nullptr}, {ID_CHARACTER_LIST, nullptr}, {0, nullptr},
    {ID_VIEW_TOOLBAR, nullptr}, {ID_TOGGLE_VIEW_BAR, nullptr}, {ID_TOGGLE_DRAW_BAR, nullptr},
    {ID_TOGGLE_RETOUCH_BAR, nullptr}, {ID_VIEW_STATUS_BAR, nullptr},
};
// Lists the same commands in the same order as kDrawButtons, with separators added; a new tool has
// to be entered in both.
constexpr MenuItemDef kDocDraw[] = {
    {ID_TOOL_SELECT, nullptr}, {ID_TOOL_HAND, nullptr}, {0, nullptr},
    {ID_TOOL_ONCURVE_PEN, nullptr}, {ID_TOOL_OFFCURVE_PEN, nullptr}, {ID_TOOL_LINE, nullptr},
    {ID_TOOL_POLYGON, nullptr}, {ID_TOOL_RECTANGLE, nullptr}, {ID_TOOL_ELLIPSE, nullptr},
    {ID_TOOL_PENCIL, nullptr}, {0, nullptr}, {ID_TOOL_INSERT_ONCURVE, nullptr},
    {ID_TOOL_INSERT_OFFCURVE, nullptr}, {ID_TOOL_ERASER, nullptr}, {ID_TOOL_GUIDE, nullptr},
};
// Holds just the settings command and a separator. The filter ids from ID_FILTER_FIRST on are
// neither listed here nor present in the command table, so building this menu from the table alone
// shows no filter. QMenu hides a trailing separator by default, so the line appears once something
// follows it.
constexpr MenuItemDef kDocFilter[] = {
    {ID_FILTER_SETTINGS, nullptr}, {0, nullptr},
};
// Shared by the font document and the bitmap menu bar.
constexpr MenuItemDef kDocWindow[] = {
    {ID_WINDOW_NEW, nullptr}, {ID_WINDOW_CASCADE, nullptr}, {ID_WINDOW_TILE_HORZ, nullptr},
    {ID_WINDOW_ARRANGE, nullptr},
};
// Reached through kSubMenus and not placed in a menu bar directly. The order and the separators
// are the same as in kRetouchButtons, so the submenu and the retouch toolbar should be changed
// together.
constexpr MenuItemDef kRetouch[] = {
    {ID_JOIN_CONTOURS, nullptr}, {ID_CUT_CONTOUR, nullptr}, {0, nullptr},
    {ID_ALIGN_VERTICAL, nullptr}, {ID_ALIGN_HORIZONTAL, nullptr}, {0, nullptr},
    {ID_MIRROR_HORIZONTAL, nullptr}, {ID_MIRROR_VERTICAL, nullptr}, {0, nullptr},
    {ID_CENTER_LEFT_RIGHT, nullptr}, {ID_CENTER_TOP_BOTTOM, nullptr},
};

// The & in a title marks the access key, here Alt+F for the first menu; it has to be unique within
// a bar. The order of the entries is the order on the bar.
const MenuDef kMainMenu[] = {
    {"ﾌｧｲﾙ(&F)", kMainFile},
    {"表示(&V)", kMainView},
    {"ﾂｰﾙ(&T)", kTools},
    {"ﾍﾙﾌﾟ(&H)", kHelp},
};
// The filter menu uses L as its access key because F already belongs to the File menu.
const MenuDef kDocMenu[] = {
    {"ﾌｧｲﾙ(&F)", kDocFile},
    {"編集(&E)", kDocEdit},
    {"表示(&V)", kDocView},
    {"描画(&D)", kDocDraw},
    {"ﾌｨﾙﾀ(&L)", kDocFilter},
    {"ﾂｰﾙ(&T)", kTools},
    {"ｳｨﾝﾄﾞｳ(&W)", kDocWindow},
    {"ﾍﾙﾌﾟ(&H)", kHelp},
};
// Menu 106: a bitmap import window is active.
constexpr MenuItemDef kBitmapFile[] = {
    {CFontBitmapDoc::ID_OPEN_BITMAP, nullptr}, {0, nullptr}, {CFontBitmapDoc::ID_TRACE_OUTLINE, nullptr},
    {0, nullptr}, {CFontBitmapDoc::ID_END_IMPORT, nullptr}, {0, nullptr}, {ID_APP_EXIT, nullptr},
};
// Leaves out the edit, draw, filter and tools menus. Its File menu carries the bitmap window's own
// open command instead of ID_FILE_OPEN.
const MenuDef kBitmapMenu[] = {
    {"ﾌｧｲﾙ(&F)", kBitmapFile},
    {"表示(&V)", kMainView},
    {"ｳｨﾝﾄﾞｳ(&W)", kDocWindow},
    {"ﾍﾙﾌﾟ(&H)", kHelp},
};
// Menu 153: while a batch copy runs, the program can only be left.
constexpr MenuItemDef kCopyingFile[] = {{ID_APP_EXIT, nullptr}};
// Without the other menus, their commands can't be chosen from the bar.
const MenuDef kCopyingMenu[] = {
    {"ﾌｧｲﾙ(&F)", kCopyingFile},
};
// The position of an entry is part of its meaning: a menu item with id -1 opens entry 0, -2 would
// open entry 1. New submenus belong at the end, since inserting one earlier would redirect
// existing items. BuildMenu doesn't check the index, so a negative id needs an entry here.
const MenuDef kSubMenus[] = {
    {"輪郭の修整(&M)", kRetouch},
};

// Toolbar 128: every button the standard toolbar can show, the filters and the first user
// tools included; its buttons without the separators are the customise dialog's table.
constexpr int kStandardButtons[] = {
    32948, 0, 57600, 57601, 32846, 57603, 0, 32823, 32825, 32838, 32837, 0,
    57643, 57644, 0, 57635, 57634, 57637, 32793, 0, 32934, 1065, 33011, 33019, 32918, 0,
    32802, 32856, 32857, 32865, 32864, 32863, 0, 32892, 32796, 32922, 0, 33101, 33104, 0,
    32867, 33020, 0, 33006, 32951, 32952, 32953, 32954, 32955, 32956, 32957, 32958, 32959,
    32960, 32961, 32962, 32963, 32964, 32965, 0, 33030, 33031, 33032, 0, 57669, 57667,
};

// Ties the table to the constant that CustomizeButtonCommand uses as its upper limit. Without
// separators the table holds 54 buttons, in rows of 9, 11, 11, 12 and 11, so adding or removing
// one stops the build until kCustomizeButtonCount is changed too. Separators don't count and may
// be moved freely.
static_assert(std::count_if(std::begin(kStandardButtons), std::end(kStandardButtons), [](int id) { return id != 0; }) ==
              kCustomizeButtonCount);

// Carries part of the view switches; point numbers, the point table and the scale can be reached
// from the View menu but have no button here or on the standard toolbar.
constexpr int kViewButtons[] = {
    ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_FIT_TO_WINDOW, 0, ID_VIEW_FILLED,
    ID_VIEW_CONTROL_POINTS, ID_VIEW_GUIDE_LINES, ID_VIEW_GRID, ID_VIEW_WALLPAPER,
    ID_VIEW_TEMPLATE_FONT,
};
// Has no separators, unlike kDocDraw, which groups the same tools.
constexpr int kDrawButtons[] = {
    ID_TOOL_SELECT, ID_TOOL_HAND, ID_TOOL_ONCURVE_PEN, ID_TOOL_OFFCURVE_PEN, ID_TOOL_LINE,
    ID_TOOL_POLYGON, ID_TOOL_RECTANGLE, ID_TOOL_ELLIPSE, ID_TOOL_PENCIL,
    ID_TOOL_INSERT_ONCURVE, ID_TOOL_INSERT_OFFCURVE, ID_TOOL_ERASER, ID_TOOL_GUIDE,
};
// The ids don't rise along the bar: ID_MIRROR_HORIZONTAL is 32904 and ID_MIRROR_VERTICAL 32902.
// The array order alone decides where a button goes.
constexpr int kRetouchButtons[] = {
    ID_JOIN_CONTOURS, ID_CUT_CONTOUR, 0, ID_ALIGN_VERTICAL, ID_ALIGN_HORIZONTAL, 0,
    ID_MIRROR_HORIZONTAL, ID_MIRROR_VERTICAL, 0, ID_CENTER_LEFT_RIGHT, ID_CENTER_TOP_BOTTOM,
};
// The position encodes the shape style: add 1 for a square instead of a rectangle, 2 for drawing
// from the centre instead of a corner, 4 for anticlockwise instead of clockwise. Position 5 is 4 +
// 1, an anticlockwise square from a corner, 32875. The ids skip 32872, so a style can't be
// computed as 32869 plus the position.
constexpr int kRectanglePalette[] = {32869, 32870, 32871, 32873, 32874, 32875, 32876, 32877};
// Follows the same scheme as the rectangles, with circles in place of squares: position 6 is 4 +
// 2, an anticlockwise ellipse from the centre, 32891. The ids are even less regular here, starting
// at 32868, jumping to 32886 and ending with 32879, so the order must not be sorted by number.
constexpr int kEllipsePalette[] = {32868, 32886, 32887, 32888, 32889, 32890, 32891, 32879};

} // namespace

// Returns a pointer into the static table, which the caller must not delete, or null for an id
// without an entry, for example a filter command.
const CommandInfo *FindCommandInfo(int id)
{
    const auto commands = SortedCommands();
    // lower_bound stops at the first entry whose id is not smaller than the wanted one, which may
    // be the next higher id or the end of the table.
    auto it = std::lower_bound(commands.begin(), commands.end(), id,
                               [](const CommandInfo &info, int key) { return info.id < key; });
    // The end test has to come first, because an id above the highest entry leaves nothing to
    // dereference. The id comparison then rejects a neighbouring command.
    return it != commands.end() && it->id == id ? &*it : nullptr;
}

// The entries come in ascending id order, not in the menu order in which they are written.
std::span<const CommandInfo> AllCommandInfos() { return SortedCommands(); }

// Keeps the & of the access key and the trailing dots. The result is empty for an unknown id and
// also for commands without a menu item, such as ID_FILE_PRINT_DIRECT, in which case
// CCommandRouter::Action uses the tooltip.
QString CommandMenuText(int id)
{
    const CommandInfo *info = FindCommandInfo(id);
    return info ? QString::fromUtf8(info->menuText) : QString();
}

// For ID_FILE_PRINT this is "作業中の文字を印刷します", which the router uses as status tip and as What's This
// text.
QString CommandPrompt(int id) { return ResourcePart(id, false); }
// For ID_FILE_PRINT this is "印刷", the short part after the line break.
QString CommandTooltip(int id) { return ResourcePart(id, true); }

// A command without a shortcut has an empty string in the table, which yields an empty sequence
// just as an unknown id does. The router tests for that and then registers no accelerator.
QKeySequence CommandShortcut(int id)
{
    const CommandInfo *info = FindCommandInfo(id);
    // PortableText reads names such as "Ctrl+PgDown" the same way whatever the language of the
    // user interface; NativeText would expect localised key names. The shortcut strings are plain
    // ASCII, so Latin-1 decoding is enough.
    return info ? QKeySequence(QString::fromLatin1(info->shortcut), QKeySequence::PortableText)
                : QKeySequence();
}

// The menu bar accessors return views of static tables, so the spans stay valid for the whole run
// and nothing has to be freed.
std::span<const MenuDef> MainMenuBar() { return kMainMenu; }
std::span<const MenuDef> FontDocumentMenuBar() { return kDocMenu; }
std::span<const MenuDef> BitmapDocumentMenuBar() { return kBitmapMenu; }
std::span<const MenuDef> BatchCopyingMenuBar() { return kCopyingMenu; }
// CCommandRouter::BuildMenu indexes this span with -id - 1.
std::span<const MenuDef> SubMenus() { return kSubMenus; }

// Includes the zeros for separators, so a position in this span is not an index for
// CustomizeButtonCommand.
std::span<const int> StandardToolbarButtons() { return kStandardButtons; }
std::span<const int> ViewToolbarButtons() { return kViewButtons; }
std::span<const int> DrawToolbarButtons() { return kDrawButtons; }
std::span<const int> RetouchToolbarButtons() { return kRetouchButtons; }
std::span<const int> RectanglePaletteButtons() { return kRectanglePalette; }
std::span<const int> EllipsePaletteButtons() { return kEllipsePalette; }

// Maps a button number that ignores separators to its command id. Index 0 gives 32948, index 1
// skips the separator and gives 57600, index 5 skips a second one and gives 32823, and the last
// index, 53, gives 57667.
int CustomizeButtonCommand(int index)
{
    // Returns 0 for an index out of range, a value that no button has because 0 marks a separator.
    if (index < 0 || index >= kCustomizeButtonCount)
        return 0;
    // The test for 0 comes first, so a separator leaves index as it is. A button is compared with
    // 0 before index is lowered: for index 1, 32948 lowers it to 0, the separator is passed over,
    // and 57600 matches.
    for (int id : kStandardButtons)
        if (id != 0 && index-- == 0)
            return id;
    // The static_assert on the button count means an index that passed the range check finds its
    // button in the loop, so this return just completes the function.
    return 0;
}
