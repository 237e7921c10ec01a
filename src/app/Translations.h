#pragma once

// The program's own texts are Japanese whatever the locale, so Qt's dialogs (file, font,
// print, colour, the wizard's buttons) are shown in Japanese too, and standard buttons
// carry the system's texts that the message boxes use ("OK", "ｷｬﾝｾﾙ", "ﾍﾙﾌﾟ(&H)").
// Installed once per process; later calls do nothing.
void InstallJapaneseTranslations();
