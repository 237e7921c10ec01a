/*
 * Supplies the integers by which menus, toolbars, shortcuts and the command table refer to the
 * same command. Ids must be positive and unique: the menu tables use 0 for a separator and
 * negative numbers for submenus, CCommandRouter reads 0 as no command, and the table lookup finds
 * a single entry per id. The standard toolbar in CommandTable.cpp spells its ids as plain numbers,
 * so a value changed here has to be changed there as well.
 */
#pragma once

// Numeric command ids of menus and toolbars. The framework ids keep their framework
// values; the program's own ids are the values stored files, macros and other
// instances rely on.
namespace cmd {

// Framework commands
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
// First of four consecutive ids, 57616 to 57619. The command table and two File menus write the
// others out as this value plus 1, 2 and 3.
constexpr int ID_FILE_MRU_FILE1 = 57616;
// Raising this count needs matching entries in the command table and the File menus, which list
// the four places one by one.
constexpr int kRecentFileCount = 4;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_SELECT_ALL = 57642;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_WINDOW_NEW = 57648;
constexpr int ID_WINDOW_ARRANGE = 57649;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_FINDER = 57667;
constexpr int ID_CONTEXT_HELP = 57669;
constexpr int ID_HELP = 57670;
constexpr int ID_DEFAULT_HELP = 57671;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;

// File
constexpr int ID_CREATE_GAIJI = 32948;
constexpr int ID_OPEN_INSTALLED = 32846;
constexpr int ID_BATCH_COPY = 32823;
constexpr int ID_IMPORT_BITMAP = 32825;
constexpr int ID_FILE_IMPORT_CSV = 32838;
constexpr int ID_FILE_EXPORT_CSV = 32837;
constexpr int ID_FILE_WALLPAPER = 32928;
constexpr int ID_FILE_TEMPLATE_FONT = 33105;
constexpr int ID_QUIT_ALL = 32830;

// Edit
constexpr int ID_EDIT_DELETE = 32793;
constexpr int ID_EDIT_DESELECT_ALL = 32834;
constexpr int ID_EDIT_IMPORT_CHAR = 32934;
// Lies far below the other program ids here, which start at 32773, so a range test from 32768 up
// would miss this command.
constexpr int ID_EDIT_ADD_POINT = 1065;
constexpr int ID_EDIT_TO_ONCURVE = 32926;
constexpr int ID_EDIT_TO_OFFCURVE = 32927;
constexpr int ID_EDIT_REVERSE_CONTOURS = 32854;
constexpr int ID_EDIT_DELETE_DUPLICATES = 33011;
constexpr int ID_EDIT_DELETE_OVERLAP = 33019;
constexpr int ID_JOIN_CONTOURS = 32897;
constexpr int ID_CUT_CONTOUR = 32898;
constexpr int ID_ALIGN_VERTICAL = 32900;
constexpr int ID_ALIGN_HORIZONTAL = 32901;
constexpr int ID_MIRROR_HORIZONTAL = 32904;
constexpr int ID_MIRROR_VERTICAL = 32902;
constexpr int ID_CENTER_LEFT_RIGHT = 32923;
constexpr int ID_CENTER_TOP_BOTTOM = 32942;
constexpr int ID_FONT_INFO = 32796;
constexpr int ID_CHAR_INFO = 32922;
constexpr int ID_FONT_DATA_CHECK = 32912;
constexpr int ID_EDIT_OPTIONS = 32918;

// View
constexpr int ID_VIEW_OTHER_CHAR_NEW = 32802;
constexpr int ID_VIEW_OTHER_CHAR_SAME = 32865;
constexpr int ID_VIEW_PREV_CHAR_NEW = 32856;
constexpr int ID_VIEW_NEXT_CHAR_NEW = 32857;
// The next-character id is one lower than this one, while in the new-window pair it is one higher
// (32856 and 32857), so the direction can't be worked out from the numbers.
constexpr int ID_VIEW_PREV_CHAR_SAME = 32864;
constexpr int ID_VIEW_NEXT_CHAR_SAME = 32863;
constexpr int ID_VIEW_ZOOM_IN = 33001;
constexpr int ID_VIEW_ZOOM_OUT = 33002;
constexpr int ID_VIEW_FIT_TO_WINDOW = 33027;
constexpr int ID_VIEW_FILLED = 32931;
constexpr int ID_VIEW_POINT_NUMBERS = 32817;
constexpr int ID_VIEW_CONTROL_POINTS = 32813;
constexpr int ID_VIEW_POINT_TABLE = 32850;
constexpr int ID_VIEW_SCALE = 32862;
constexpr int ID_VIEW_GRID = 32894;
constexpr int ID_VIEW_GUIDE_LINES = 32905;
constexpr int ID_VIEW_WALLPAPER = 32929;
constexpr int ID_VIEW_TEMPLATE_FONT = 33106;
constexpr int ID_CHARACTER_LIST = 32892;
constexpr int ID_TOGGLE_VIEW_BAR = 33018;
constexpr int ID_TOGGLE_DRAW_BAR = 32785;
constexpr int ID_TOGGLE_RETOUCH_BAR = 32899;

// Drawing tools
constexpr int ID_TOOL_SELECT = 32773;
// The tool ids run from 32773 to 33017 with other commands in between, such as ID_VIEW_GRID at
// 32894, so a range test can't tell a tool.
constexpr int ID_TOOL_HAND = 33017;
constexpr int ID_TOOL_ONCURVE_PEN = 32786;
constexpr int ID_TOOL_OFFCURVE_PEN = 32776;
constexpr int ID_TOOL_LINE = 32821;
constexpr int ID_TOOL_POLYGON = 32822;
constexpr int ID_TOOL_RECTANGLE = 32818;
constexpr int ID_TOOL_ELLIPSE = 32820;
constexpr int ID_TOOL_PENCIL = 33012;
constexpr int ID_TOOL_INSERT_ONCURVE = 33007;
constexpr int ID_TOOL_INSERT_OFFCURVE = 33008;
constexpr int ID_TOOL_ERASER = 33010;
constexpr int ID_TOOL_GUIDE = 33009;

// Filters, tools, macros
constexpr int ID_FILTER_SETTINGS = 33006;
// ID_VIEW_ZOOM_IN takes 33001, directly after ID_FILTER_LAST, so this block of 50 ids can't grow
// upwards.
constexpr int ID_FILTER_FIRST = 32951;
constexpr int ID_FILTER_LAST = 33000;
constexpr int ID_CUSTOMIZE_TOOLBAR = 32847;
constexpr int ID_FONTS_FOLDER = 32867;
constexpr int ID_CHARACTER_MAP = 33020;
constexpr int ID_RUN_MACRO = 33101;
constexpr int ID_STOP_MACRO = 33104;
// With kUserToolMax at 50 the block covers 33030 to 33079; ID_RUN_MACRO follows at 33101.
constexpr int ID_USER_TOOL_FIRST = 33030;
constexpr int kUserToolMax = 50; // ids stay below the macro commands

// Status bar panes
constexpr int ID_INDICATOR_X = 33003;
// The two pane ids have no entry in the command table, so the text, prompt and shortcut lookups
// return empty results for them.
constexpr int ID_INDICATOR_Y = 33004;

} // namespace cmd
