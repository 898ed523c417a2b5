/*
 * Asks what to do with unsaved images through a label over a row of buttons built from a table. A
 * click copies the table row's answer into answer_ and accepts the dialog, so the dialog's result
 * code does not tell the buttons apart and callers read answer(). Closing by Escape or the window
 * frame stores nothing and leaves the initial Cancel.
 */
#include "mainframe/ui/prompt_save_dlg.h"

#include "sdk/lngx/lngx.h"
#include "sdk/lngx/ui/lngx_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CPromptSaveDlg::CPromptSaveDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Save Files"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Save changes to the modified images?"), this);
    label->setObjectName(QStringLiteral("label"));
    layout->addWidget(label);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    struct ButtonDef {
        int id;
        const char* text;
        PromptSaveAnswer answer;
    };
    // Table order is the order on screen. No to All takes O as its Alt letter because No already
    // has N.
    static constexpr ButtonDef kButtons[] = {
        {1304, "&Yes", PromptSaveAnswer::Yes},
        {1305, "&No", PromptSaveAnswer::No},
        {1309, "Yes to &All", PromptSaveAnswer::YesToAll},
        {1311, "N&o to All", PromptSaveAnswer::NoToAll},
        {1312, "&Batch Save...", PromptSaveAnswer::BatchSave},
        {1307, "Cancel", PromptSaveAnswer::Cancel},
    };
    for (const ButtonDef& def : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(def.text), this);
        button->setObjectName(QString::number(def.id));
        buttons->addWidget(button);
        // Captured by value, so each button keeps the answer of its own row after the loop has
        // moved on.
        const PromptSaveAnswer answer = def.answer;
        // Every button, Cancel included, stores its answer and ends the dialog with OK.
        connect(button, &QPushButton::clicked, this, [this, answer] {
            answer_ = answer;
            accept();
        });
        // Enter gives Yes as long as no other button has the focus.
        if (def.id == 1304)
            button->setDefault(true);
    }
    lngx_dialog(this, "IDD_PROMTSAVE");
}
