#pragma once
// The two lists the composite jobs choose open images with: the offered images on the left, the
// chosen ones on the right, and Add, Add all, Remove and Clear between them. Where the job needs
// images of one size, every chosen image has the first one's: adding one of another size stops the
// adding and names it.

#include <QString>
#include <QWidget>

#include <vector>

class PackedDib;
class QListWidget;
class QPushButton;

struct ImageChoiceEntry {
    QString name;
    const PackedDib* image = nullptr;
    double calibration = 0; // pixels per metre
};

// Object names: the lists and buttons take the ids the caller gives (a dialog's control ids).
struct ImageChoiceIds {
    const char* offered;
    const char* chosen;
    const char* add;
    const char* addAll;
    const char* remove;
    const char* clear;
};

class ImageChoiceLists : public QWidget {
    Q_OBJECT
public:
    ImageChoiceLists(const ImageChoiceIds& ids, const QString& offeredCaption, const QString& chosenCaption,
                     QWidget* parent = nullptr, bool sameSize = true);

    // Fills the left list and empties the choice.
    void Offer(std::vector<ImageChoiceEntry> offered);
    const std::vector<ImageChoiceEntry>& Chosen() const { return chosen_; }

signals:
    void choiceChanged();

private:
    void AddRows(const std::vector<int>& rows, bool informationIcon);
    void Update();

    bool sameSize_;
    std::vector<ImageChoiceEntry> offered_;
    std::vector<ImageChoiceEntry> chosen_;
    QListWidget* offeredList_;
    QListWidget* chosenList_;
    QPushButton* add_;
    QPushButton* addAll_;
    QPushButton* remove_;
    QPushButton* clear_;
};
