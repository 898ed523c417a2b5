#pragma once
// CBatchRecordDlg: the astronomy preferences page of batch recording: how many recordings a batch
// makes (2..10000) and how many seconds apart they start (0..36000). The live camera window reads
// the same two keys when it runs a batch.

#include "controls/ui/option_page.h"

class IntegerEntry;

class CBatchRecordDlg final : public COptionPage {
    Q_OBJECT
public:
    explicit CBatchRecordDlg(QWidget* parent = nullptr);

    bool OnApply() override;

    IntegerEntry* number() const { return number_; }
    IntegerEntry* interval() const { return interval_; }

private:
    IntegerEntry* number_;
    IntegerEntry* interval_;
};
