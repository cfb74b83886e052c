// The dialogs that a test covering every dialog takes: the main dialog and
// each region's, from the application's region table, so that a region
// added there is covered without touching the test.
#pragma once

#include <set>
#include <vector>

#include "app/QuarnetApp.h"
#include "platform/Dialog.h"
#include "res/Resource.h"

namespace quarnet {

// The resource number of each region's dialog, in the region table's order.
inline std::vector<int> RegionDialogIds() {
    std::vector<int> ids;
    for (const AppRegion& region : Regions()) ids.push_back(region.make()->Layout().id);
    return ids;
}

// The main dialog's resource number, then each region's.
inline std::vector<int> EveryDialogId() {
    std::vector<int> ids{IDD_QUARNET_DIALOG};
    for (int id : RegionDialogIds()) ids.push_back(id);
    return ids;
}

// The main dialog's buttons: exit and each region's.
inline std::set<int> MainDialogButtons() {
    std::set<int> buttons{IDCANCEL};
    for (const AppRegion& region : Regions()) buttons.insert(region.mainButton);
    return buttons;
}

}  // namespace quarnet
