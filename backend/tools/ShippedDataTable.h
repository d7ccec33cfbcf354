#pragma once
#include "backend/data/data_GameData.h"

// The data table the game ships (content/Resources/ES/DataTable.bytes), built
// in code so the file can be made again and checked: make-datatable writes it,
// and a test compares the shipped file with this.
data_GameData ShippedDataTable();
