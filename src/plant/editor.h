// The describe/modify dialogue that defines a plant, and the same dialogue's screen for a plant read
// from a file.
#pragma once

#include <string>
#include <string_view>

#include "plant/plant_reader.h"

namespace brona::detail {

// The whole dialogue at the keyboard: title, counts, towers and their connections, then the design
// values. Each question shows the values held as a default line; a blank answer keeps them, and an
// answer out of range is asked again.
void EditPlant();

// Shows the reading of a plant file as the dialogue answered from the file: every question with the
// values held so far, each file line echoed as its answer, and the message of a refused answer.
class EditorScreen final : public PlantReadObserver {
public:
    void Begin() override;
    void ValuesBegin(bool towers) override;
    void Ask(PlantQuestion question, int index, const PlantDesign& design) override;
    void Answer(std::string_view line) override;
    void Refuse(PlantQuestion question, const std::string& message) override;
};

}  // namespace brona::detail
