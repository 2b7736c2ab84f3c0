// A case list read a record at a time from a file or standard input, never held whole, and the
// row sources the case engine (study/case_engine.h) takes rows from.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "brona/status.h"
#include "study/csv.h"

namespace brona::detail {

class FdBuffer;

// One record of a case list.
struct ListRow {
    int row = 0;        // the record's number: the header is 1, empty lines are not counted
    int line = 0;       // the line it starts on; 0 for none
    size_t place = 0;   // its place among the rows, from 0
    CsvRow cells;
    std::string error;  // a malformed record: its case is refused with this
};

// Where the case engine takes its rows from, on one thread at a time.
class RowSource {
public:
    virtual ~RowSource() = default;
    // The next row; false at the end (or once Cancel was called).
    virtual bool Next(ListRow& row) = 0;
    // A row can be had without waiting for input (a pipe may hold none yet).
    virtual bool Ready() const { return true; }
    // Ends a Next waiting for input, from another thread.
    virtual void Cancel() {}
    // The share of the rows read so far; negative when unknown.
    virtual double Fraction() const { return -1.0; }
};

// The rows of a list held in memory.
class HeldRows final : public RowSource {
public:
    explicit HeldRows(std::vector<ListRow>& rows) : rows_(rows) {}
    bool Next(ListRow& row) override;
    double Fraction() const override;

private:
    std::vector<ListRow>& rows_;
    size_t next_ = 0;
};

class CaseList final : public RowSource {
public:
    CaseList();
    ~CaseList() override;
    CaseList(const CaseList&) = delete;
    CaseList& operator=(const CaseList&) = delete;

    // The file (or standard input for "-") and its header row; refused, fileError with a message
    // that names the file.
    brona::Status Open(const std::string& path, CsvRow& header);
    // The next record that is not an empty line; false at the end of the list (status() tells
    // whether it could be read to its end) or once Cancel was called.
    bool Next(ListRow& row) override;
    bool Ready() const override;
    void Cancel() override;
    // The share of a file read so far; negative for standard input or a pipe.
    double Fraction() const override;
    // ok, or fileError with a message naming the file: it could not be read to its end
    const brona::Status& status() const { return status_; }
    const std::string& name() const { return name_; }

private:
    std::string ReadError() const;  // "" while the file reads

    std::string name_;
    brona::Status status_;
    uint64_t size_ = 0;  // bytes of a regular file
    int records_ = 0;
    int cancel_[2] = {-1, -1};  // a pipe: a byte written ends the wait for input
    std::unique_ptr<FdBuffer> buffer_;
    std::unique_ptr<std::istream> in_;
    std::unique_ptr<CsvReader> reader_;
};

// A whole case list read into memory: its header and rows; fileError with a message that names the
// file for one that cannot be read.
brona::Status ReadCaseList(const std::string& path, CsvRow& header, std::vector<ListRow>& rows);

}  // namespace brona::detail
