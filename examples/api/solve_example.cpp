// Reads the example plant, sets the river to 75 F, solves, and prints each unit's load (MW).
#include <cstdio>

#include <brona/brona.h>

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "examples/EXAMPLE.PCS";
    brona::Result<brona::Plant> read = brona::PlantFromFile(path);
    brona::Plant& plant = read.value;
    brona::Status status = read.ok() ? plant.Set(brona::keys::river, 75) : read.status;
    if (status.ok()) status = plant.Solve();
    if (!status.ok()) {
        std::fprintf(stderr, "%s: %s\n", path, status.message.c_str());
        return 1;
    }
    for (int u = 1; u <= plant.UnitCount(); ++u) std::printf("unit %d: %d MW\n", u, plant.Unit(u).resultLoad);
    return 0;
}
