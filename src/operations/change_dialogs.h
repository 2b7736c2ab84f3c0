/*
 * Declares the four dialogs that OperationsMenu opens for keys 1 to 4.
 */
#pragma once

void ChangeLoadAndCleanliness();
void ChangeFlows();
void ChangeTowerSettings();
void ChangeWeather();
