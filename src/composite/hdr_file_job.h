#pragma once
// The exposure merge of files as a background job: the worker reads the shots, checks that they
// are of one size and merges them; the owner reads the outcome once the worker has ended.

#include "composite/process_context.h"
#include "image/packed_dib.h"

#include <string>
#include <vector>

enum class HdrJobError : int { None = 0, Failed, SizeMismatch, Cancelled };

class HdrFileJob final : public ProcessContextBase {
public:
    explicit HdrFileJob(std::vector<std::wstring> paths) : paths_(std::move(paths)) {}
    ~HdrFileJob() override;

    // After the worker has ended.
    HdrJobError Error() const { return error_; }
    PackedDib TakeResult() { return std::move(result_); }

protected:
    void Process(const std::function<void(int percent)>& report) override;

private:
    std::vector<std::wstring> paths_;
    HdrJobError error_ = HdrJobError::Failed;
    PackedDib result_;
};
