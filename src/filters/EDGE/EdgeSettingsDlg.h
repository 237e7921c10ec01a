#pragma once

#include "filters/EDGE/EdgeFilter.h"

#include <QDialog>

class QButtonGroup;
class QSpinBox;

// The settings dialog of the corner-raising filter: the edges to treat and the three
// distances (1..512 each). OK refuses an on-curve distance that is not greater than the
// off-curve one and keeps the dialog open. Built from code, inside the plug-in, on the
// host's QApplication.
class CEdgeSettingsDlg : public QDialog {
public:
    explicit CEdgeSettingsDlg(const EdgeSettings &settings, QWidget *parent = nullptr);

    // The values of the controls.
    EdgeSettings GetSettings() const;

    void accept() override;

private:
    void ShowSettings(const EdgeSettings &settings);

    QButtonGroup *m_direction;
    QSpinBox *m_on;
    QSpinBox *m_off;
    QSpinBox *m_offset;
};
