// The describe/modify dialogue that defines a plant.
#pragma once

// The whole dialogue: title, counts, towers and their connections, then the design values.
void EditPlant();
