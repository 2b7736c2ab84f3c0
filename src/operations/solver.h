#pragma once

// Solves the whole plant for the current operating state; shows the results report on success.
void SolvePlant();
