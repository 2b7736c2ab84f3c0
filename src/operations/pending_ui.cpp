// Placeholders until the report, menus, dialogs and range of cases land; each is replaced whole.
#include "operations/change_dialogs.h"
#include "operations/operations_menu.h"
#include "operations/range_of_cases.h"
#include "operations/report.h"

void ShowResultsReport() {}
void OperationsMenu() {}
void ListOperations() {}
void ChangeLoadAndCleanliness() {}
void ChangeFlows() {}
void ChangeTowerSettings() {}
void ChangeWeather() {}
void RunRangeOfCases() {}
