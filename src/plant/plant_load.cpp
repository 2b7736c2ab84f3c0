#include "plant/plant_load.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "model/error_codes.h"
#include "plant/design_field.h"
#include "plant/plant_json.h"
#include "plant/plant_lines.h"
#include "text/error_line.h"
#include "text/numbers.h"

namespace brona::detail {

namespace {

namespace fs = std::filesystem;

constexpr int fieldCount = static_cast<int>(std::size(designFields));

PlantLoad FileFault(const std::string& message)
{
    PlantLoad load{StartPlant(), StatusOf(brona::ErrorCode::fileError, message)};
    load.value.design.unitCount = 0;
    return load;
}

// The bytes of a plant file; why, without the path, for one that cannot be read.
brona::Result<std::string> ReadBytes(const std::string& path)
{
    auto refused = [](std::string why) {
        return brona::Result<std::string>{std::string(), StatusOf(brona::ErrorCode::fileError, std::move(why))};
    };
    std::error_code code;
    if (!fs::is_regular_file(path, code))
        return refused(fs::exists(path, code) ? "not a regular file" : "no such file");
    if (fs::file_size(path, code) > largestPlantFile) return refused("too large for a plant file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return refused(std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return {text.str(), brona::Status{}};
}

// A line feed that follows no carriage return gets one. Nothing after the end byte 26 matters.
std::string WithCarriageReturns(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == static_cast<char>(plantFileEnd)) {
            out.append(bytes.substr(i));
            break;
        }
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
        out += bytes[i];
    }
    return out;
}

// The file's lines as the plant file layer reads them: a CR ends a line, LF is skipped, byte 26
// or the end of the bytes ends the file.
std::vector<std::string> FileLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == static_cast<char>(plantFileEnd)) break;
        if (c == '\n') continue;
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
            continue;
        }
        line += c;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// A value line's slots as the program's number reader takes them, and where each one ends.
struct ReadSlots {
    float values[maxUnits] = {};
    int16_t ends[maxUnits] = {};  // characters consumed after slot i
    int read = 0;                 // slots read before the reader stopped
    bool stopped = false;         // at a character that is no number, before the label
    int stop = 0;                 // where it stopped
};

ReadSlots SixSlots(const std::string& text, char (&line)[lineLength])
{
    std::memset(line, ' ', lineLength);
    std::memcpy(line, text.data(), std::min<size_t>(text.size(), lineLength));
    ReadSlots slots;
    for (int n = 1; n <= maxUnits; ++n) {
        int16_t position = 0, count = static_cast<int16_t>(n), error = 0;
        float values[valueSlots] = {};
        ParseNumbers(line, lineLength, position, values, count, error);
        if (error != 0) {
            // a line that ends before its six slots, at its label, leaves the rest 0
            slots.stopped = position < lineLength && line[position] != '<';
            slots.stop = position;
            return slots;
        }
        slots.values[n - 1] = values[n - 1];
        slots.ends[n - 1] = position;
        slots.read = n;
    }
    return slots;
}

// A spare slot as the file keeps it: the number its own text gives back.
float KeptValue(const DesignField& field, double x)
{
    const std::string text = field.FileSlotText(field.FileSlotValue(x), true);
    return field.FileSlotValue(std::strtod(text.c_str(), nullptr));
}

PlantFileStatus SpareSlotFault(int16_t code, int line, const DesignField& field, int slot, const std::string& why)
{
    PlantFileStatus status = CodeStatus(code);
    status.message = why;
    status.line = line;
    status.field = field.key;
    status.slot = slot + 1;
    return status;
}

// The editor reads only the slots of the units and towers the plant has; the file holds all six.
// The others are taken from the file too, as the file shows them. One the program's reader cannot
// read, or that the file would not give back (123456789 for a load, 1E30 for a backpressure, which
// fill the columns), is refused: before, each was written as 0 or 32767.
PlantFileStatus KeepSpareSlots(std::string_view bytes, PlantDesign& p)
{
    std::vector<std::string> lines = FileLines(bytes);
    const size_t first = 3 + 2 * static_cast<size_t>(p.towerCount);
    // a plant without towers has no tower lines
    const int fields = p.towerCount == 0 ? unitFieldCount : fieldCount;
    for (int f = 0; f < fields && first + static_cast<size_t>(f) < lines.size(); ++f) {
        const DesignField& field = designFields[f];
        const int lineNumber = static_cast<int>(first) + f + 1;
        char line[lineLength];
        const ReadSlots slots = SixSlots(lines[first + static_cast<size_t>(f)], line);
        const int count = field.OfTowers() ? p.towerCount : p.unitCount;
        const std::string what = std::string("a slot beyond the plant's ") + (field.OfTowers() ? "towers" : "units");
        if (slots.stopped && slots.read >= count) {
            // the text the reader stopped in, whole: "0x10" is read as 0 up to its x
            int start = slots.stop, end = slots.stop;
            while (start > 0 && line[start - 1] != ' ') --start;
            while (end < lineLength && line[end] != ' ') ++end;
            const int slot = slots.read > 0 && start < slots.ends[slots.read - 1] ? slots.read - 1 : slots.read;
            return SpareSlotFault(readError, lineNumber, field, slot,
                                  what + " holds " +
                                      std::string(line + start, static_cast<size_t>(end - start)) +
                                      ", which is not a number");
        }
        for (int slot = count; slot < maxUnits; ++slot) {
            const float kept = KeptValue(field, slots.values[slot]);
            const double shown = std::strtod(field.FileSlotText(kept, true).c_str(), nullptr);
            const double unit = field.shape == Shape::Fixed ? std::pow(10.0, -field.decimals) : 1.0;
            if (std::fabs(shown - double(slots.values[slot])) > unit) {
                const int16_t from = slot == 0 ? 0 : slots.ends[slot - 1];
                std::string given(line + from, static_cast<size_t>(slots.ends[slot] - from));
                given.erase(0, given.find_first_not_of(' '));
                return SpareSlotFault(specificationError, lineNumber, field, slot,
                                      what + " holds " + given +
                                          ", which a plant file does not keep");
            }
            field.Store(p, slot, kept);
        }
    }
    return PlantFileStatus{};
}

void NameField(char* field, const std::string& name)
{
    std::memset(field, ' ', fileNameLength);
    std::memcpy(field, name.data(), std::min<size_t>(name.size(), fileNameLength));
}

}  // namespace

PlantLoad ReadPlantBytes(std::string_view bytes, const Plant& start)
{
    const std::string file = WithCarriageReturns(bytes);
    PlantLoad load{start, {}};
    load.status = ReadPlant(file, load.value);
    if (load.status.ok()) load.status = KeepSpareSlots(file, load.value.design);
    if (!load.status.ok()) load.value.design.unitCount = 0;
    return load;
}

std::string FoundPlantPath(const std::string& path, std::string& why)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 || errno != ENOENT) return path;
    std::error_code error;
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string wanted = lower(target.filename().string());
    std::vector<std::string> found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (lower(it->path().filename().string()) == wanted) found.push_back(it->path().filename().string());
    if (found.size() == 1) return target.has_parent_path() ? (folder / found[0]).string() : found[0];
    if (found.size() > 1) {
        std::sort(found.begin(), found.end());
        why = " (";
        for (size_t i = 0; i < found.size(); ++i) why += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + found[i];
        why += " differ only in letter case)";
    }
    return path;
}

PlantLoad LoadPlantPath(const std::string& given, std::string* read)
{
    std::string why;
    const std::string path = FoundPlantPath(given, why);
    if (read != nullptr) *read = path;
    bool isJson = false;
    if (!PlantPathKind(path, isJson)) return FileFault(notAPlantPath + why);
    const brona::Result<std::string> bytes = ReadBytes(path);
    if (!bytes.ok()) return FileFault(bytes.status.message + why);
    PlantLoad load = isJson ? ReadJsonPlant(bytes.value) : ReadPlantBytes(bytes.value);
    if (load.ok()) NameField(load.value.fileName, PlantFileName(path));
    return load;
}

std::string PlantFileName(const std::string& path)
{
    std::string stem = fs::path(path).stem().string();
    std::string name;
    for (char c : stem)
        if (std::isalnum(static_cast<unsigned char>(c)) && name.size() < 8)
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.empty()) name = "PLANT";
    return name + ".PCS";
}

bool PlantPathKind(const std::string& path, bool& json)
{
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    json = ext == ".json";
    return json || ext == ".pcs";
}

}  // namespace brona::detail
