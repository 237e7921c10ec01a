#pragma once

#include "platform/CommandTarget.h"

#include <vector>

class QWidget;

// What the main frame asks of the widget inside an MDI child window: the command
// targets of the child in routing order (its active view, the view's document, the child
// frame itself) and, for a font document window, its outline view.
class CRoutedChildFrame
{
public:
    virtual ~CRoutedChildFrame() = default;

    // Active view, its document, this frame; entries may be null.
    virtual std::vector<CCommandTarget *> RoutingTargets() = 0;
    // The outline view when the child shows a font document, else null.
    virtual QWidget *GetEditView() { return nullptr; }
};
