#pragma once

#include "filters/OFFSET/OffsetFilter.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QSlider;

// The settings dialog of the thinning (Inward) and emboldening (Outward) filters: the
// direction the points move, the offset distance on a track bar of 1..4, and the size
// option. Built from code, inside the plug-in, on the host's QApplication.
class COffsetSettingsDlg : public QDialog {
public:
    COffsetSettingsDlg(OffsetSide side, const OffsetSettings &settings, QWidget *parent = nullptr);

    // The values of the controls.
    OffsetSettings GetSettings() const;

private:
    QButtonGroup *m_direction;
    QSlider *m_distanceRate;
    QCheckBox *m_modifySize;
};
