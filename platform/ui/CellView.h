#pragma once
#include <string>

#include "platform/core/Component.h"

namespace drift {

// Base of a recycling list's cell (on the root of the cell template). The list
// fills in the indices; a subclass redraws itself in RefreshCellView.
class CellView : public Component {
public:
    std::string cellIdentifier; // recycled cells are reused for the same template
    int dataIndex = -1;
    int cellIndex = -1;         // position in the list (looping lists repeat data)
    bool active = false;

    // The list asks visible cells to redraw from their data (RefreshActiveCellViews).
    virtual void RefreshCellView() {}
};

} // namespace drift
