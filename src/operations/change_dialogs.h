/*
 * Asks at the console for new operating values and stores accepted ones.
 */
#pragma once

namespace brona::detail {

void ChangeLoadAndCleanliness();
void ChangeFlows();
void ChangeTowerSettings();
void ChangeWeather();

}  // namespace brona::detail
