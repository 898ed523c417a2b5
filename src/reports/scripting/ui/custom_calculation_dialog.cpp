/*
 * Collects one custom calculation from three boxes and a script path, and turns it into a record
 * when OK is pressed. The boxes carry codes and guids as item data, which accept reads back to
 * tell built-in choices from custom ones. Changes to the column or the path run UpdateOk, which
 * gates the OK button. accept checks column, file, script and repetition in that order; a failure
 * goes through Refuse and leaves the dialog open. The existing calculations are held by reference,
 * so that list must outlive the dialog.
 */
#include "reports/scripting/ui/custom_calculation_dialog.h"

#include "controls/ui/option_page.h"
#include "measure/model/column_layout.h"
#include "measure/model/definition_vocabulary.h"
#include "measure/objects/draw_type.h"
#include "reports/scripting/custom_calculation.h"
#include "reports/scripting/ui/custom_list_dialogs.h"
#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Item data of the column and object boxes: a built-in code, or the guid of a definition.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kGuidRole = Qt::UserRole + 1;

// A script file larger than this is no script.
constexpr qint64 kMaxScriptBytes = 4 << 20;

} // namespace

CLuaDlg::CLuaDlg(const UserLists& lists, const std::list<CustomCalculation>& existing, QWidget* parent)
    : QDialog(parent), existing_(existing) {
    column_ = new QComboBox(this);
    column_->setObjectName(QStringLiteral("1152"));
    for (const CalculationColumn& c : CalculationColumns()) {
        column_->addItem(lngx_string(BuiltInColumnCaptionKey(c.code)));
        column_->setItemData(column_->count() - 1, c.code, kCodeRole);
    }
    for (const CustomColumn& c : lists.columns) {
        column_->addItem(c.name);
        // A custom column carries code 0, which accept takes as the sign to read the guid.
        column_->setItemData(column_->count() - 1, 0, kCodeRole);
        column_->setItemData(column_->count() - 1, QString::fromStdString(c.guid), kGuidRole);
    }
    // Qt selects the first item added to an empty box; -1 clears that, so the user has to pick a
    // column.
    column_->setCurrentIndex(-1);

    object_ = new QComboBox(this);
    object_->setObjectName(QStringLiteral("1147"));
    for (int type : DefinitionObjectTypes()) {
        object_->addItem(GetDrawTypeName(type));
        object_->setItemData(object_->count() - 1, type, kCodeRole);
    }
    for (const CustomObjectType& t : lists.objectTypes) {
        object_->addItem(t.name);
        // All custom object types share the code DT_MEAOBJ and are told apart by guid; the custom
        // rows below carry code 0.
        object_->setItemData(object_->count() - 1, int(DT_MEAOBJ), kCodeRole);
        object_->setItemData(object_->count() - 1, QString::fromStdString(t.guid), kGuidRole);
    }
    for (const CustomRow& r : lists.rows) {
        object_->addItem(r.name);
        object_->setItemData(object_->count() - 1, 0, kCodeRole);
        object_->setItemData(object_->count() - 1, QString::fromStdString(r.guid), kGuidRole);
    }
    // The built-in types were added first, so an index into DefinitionObjectTypes is also a row of
    // this box.
    object_->setCurrentIndex(InitialObjectTypeRow());

    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("1143"));
    // Row k stands for ValueKind k, which lets ColumnChosen and accept convert by a plain cast.
    for (int k = 0; k <= int(ValueKind::String); ++k)
        type_->addItem(lngx_string(ValueKindCaptionKey(ValueKind(k))));
    type_->setCurrentIndex(int(ValueKind::Real));

    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("1041"));
    browse_ = new QPushButton(QStringLiteral("..."), this);
    browse_->setAccessibleName(lngx_string("ids_calcbrowse"));
    browse_->setToolTip(lngx_string("ids_calcbrowse"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browse_);

    auto* form = new QFormLayout;
    form->addRow(lngx_string("ids_calccolumn"), column_);
    form->addRow(lngx_string("ids_calcobject"), object_);
    form->addRow(lngx_string("ids_calctype"), type_);
    form->addRow(lngx_string("ids_calccode"), pathRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CLuaDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only now: ColumnChosen uses type_, and UpdateOk uses ok_ and path_, none of which
    // existed while the column box was being filled.
    connect(column_, &QComboBox::currentIndexChanged, this, &CLuaDlg::ColumnChosen);
    connect(path_, &QLineEdit::textChanged, this, &CLuaDlg::UpdateOk);
    connect(browse_, &QPushButton::clicked, this, &CLuaDlg::Browse);
    lngx_dialog(this, "IDD_LUA");
    resize(440, sizeHint().height());
    UpdateOk();
}

void CLuaDlg::ColumnChosen() {
    const int index = column_->currentIndex();
    if (index >= 0) {
        const int code = column_->itemData(index, kCodeRole).toInt();
        // Real stands unless a built-in column has this code. Choosing a column overwrites
        // whatever type was picked before.
        ValueKind kind = ValueKind::Real;
        for (const CalculationColumn& c : CalculationColumns())
            if (c.code == code)
                kind = c.defaultKind;
        type_->setCurrentIndex(int(kind));
    }
    UpdateOk();
}

void CLuaDlg::UpdateOk() {
    ok_->setEnabled(column_->currentIndex() >= 0 && !path_->text().trimmed().isEmpty());
}

void CLuaDlg::Browse() {
    const QString path = QFileDialog::getOpenFileName(this, lngx_string("ids_calccode"), path_->text(),
                                                      lngx_string("ids_calcfilter"));
    // Cancelling the file dialog returns an empty path, which keeps the text as it was.
    if (!path.isEmpty())
        path_->setText(path);
}

void CLuaDlg::Refuse(const QString& text, QWidget* focus) {
    focus->setFocus();
    ShowPreferenceMessage(this, text);
}

void CLuaDlg::accept() {
    CustomCalculation r;
    const int column = column_->currentIndex();
    // OK is disabled without a column, but accept is public and can be called directly.
    if (column < 0) {
        Refuse(lngx_string("ids_calcnocolumn"), column_);
        return;
    }
    r.columnCode = column_->itemData(column, kCodeRole).toInt();
    if (r.columnCode == 0)
        r.columnGuid = column_->itemData(column, kGuidRole).toString().toStdString();

    const QString path = path_->text().trimmed();
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        Refuse(lngx_string("ids_erropenfile"), path_);
        return;
    }
    // Tested before readAll so that an oversized file is not loaded: 4194304 bytes pass, 4194305
    // are refused.
    if (file.size() == 0 || file.size() > kMaxScriptBytes) {
        Refuse(lngx_string("ids_calcbadfile"), path_);
        return;
    }
    const QByteArray bytes = file.readAll();
    r.code.assign(bytes.constData(), std::size_t(bytes.size()));
    if (const std::string error = CheckCalculationScript(r.code); !error.empty()) {
        Refuse(QString::fromUtf8(error.data(), qsizetype(error.size())), path_);
        return;
    }
    // With no row selected the index is -1, which the clamp turns into 0.
    r.valueKind = ValueKind(std::clamp(type_->currentIndex(), 0, int(ValueKind::String)));

    const int object = object_->currentIndex();
    r.drawType = object_->itemData(object, kCodeRole).toInt();
    const std::string objectGuid = object_->itemData(object, kGuidRole).toString().toStdString();
    if (r.drawType == DT_MEAOBJ)
        r.objectTypeGuid = objectGuid;
    else if (r.drawType == 0)
        r.rowGuid = objectGuid;

    const bool repeated = std::any_of(existing_.begin(), existing_.end(), [&r](const CustomCalculation& c) {
        // Result type and script do not count: the same column and object with another script is
        // still a repeat. Guids that do not apply stay empty and so compare equal.
        return c.columnCode == r.columnCode && c.columnGuid == r.columnGuid && c.drawType == r.drawType &&
               c.objectTypeGuid == r.objectTypeGuid && c.rowGuid == r.rowGuid;
    });
    if (repeated) {
        Refuse(lngx_string("ids_sameluaerr"), column_);
        return;
    }
    r.guid = NewDefinitionGuid();
    // Reached only after the checks have passed, so a refused attempt leaves record_ as it was.
    record_ = std::move(r);
    QDialog::accept();
}
