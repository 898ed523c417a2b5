/*
 * Edits the two stored numbers of batch recording on a preferences page. The constructor loads
 * them from the profile, an edit marks the page as modified, and OnApply writes them back once
 * both entries have been read successfully.
 */
#include "camera/ui/batch_record_page.h"

#include "camera/ui/integer_entry.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QFormLayout>
#include <QLabel>

CBatchRecordDlg::CBatchRecordDlg(QWidget* parent)
    : COptionPage(parent),
      number_(new IntegerEntry(QStringLiteral("1086"), QStringLiteral("1498"), 2, 10000, 0, this)),
      interval_(new IntegerEntry(QStringLiteral("1089"), QStringLiteral("1114"), 0, 36000, 0, this)) {
    setObjectName(QStringLiteral("1385"));
    // The values are set before the changed signals are connected below, so opening the page does
    // not mark it as modified.
    const Profile& profile = AppProfile();
    number_->SetValue(settings::Get(profile, settings::kBatchRecordCount));
    interval_->SetValue(settings::Get(profile, settings::kBatchRecordInterval));
    auto* layout = new QFormLayout(this);
    auto* numberLabel = new QLabel(QStringLiteral("Number of videos:"), this);
    numberLabel->setObjectName(QStringLiteral("1087"));
    auto* intervalLabel = new QLabel(QStringLiteral("Interval (seconds):"), this);
    intervalLabel->setObjectName(QStringLiteral("1090"));
    layout->addRow(numberLabel, number_);
    layout->addRow(intervalLabel, interval_);
    numberLabel->setBuddy(number_->edit());
    intervalLabel->setBuddy(interval_->edit());
    lngx_dialog(this, "IDD_BATCHRECORD");
    connect(number_, &IntegerEntry::changed, this, [this] { SetModified(); });
    connect(interval_, &IntegerEntry::changed, this, [this] { SetModified(); });
}

// Both fields are read before either is stored. A valid count beside a refused interval therefore
// changes nothing, and false reports that the page was not applied.
bool CBatchRecordDlg::OnApply() {
    const std::optional<long long> number = number_->Read();
    if (!number)
        return false;
    const std::optional<long long> interval = interval_->Read();
    if (!interval)
        return false;
    Profile& profile = AppProfile();
    // The entry ranges end at 10000 and 36000, so the casts to int lose nothing.
    settings::Put(profile, settings::kBatchRecordCount, int(*number));
    settings::Put(profile, settings::kBatchRecordInterval, int(*interval));
    return true;
}
