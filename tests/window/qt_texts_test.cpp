// SPDX-License-Identifier: GPL-3.0-or-later
// What Qt itself shows in the window: its standard buttons and folder dialog in Russian once its
// translations are installed, and the window's tooltips as paragraphs no wider than the screen.
// Run on the default screen and on a wide one.

#include "support/expected_texts.h"
#include "window/form_main.h"
#include "window/qt_translations.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <memory>

using namespace tolvarin;
using tolvarin::testing::WindowServices;

namespace {

// A text of Qt's that the translations left in English.
bool hasLatinWord(const QString& text) {
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch();
}

// The tooltip on show: Qt's tip window, while one is visible.
QWidget* shownTip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
    }
    return nullptr;
}

QString plainText(const QString& toolTip) {
    if (!Qt::mightBeRichText(toolTip)) return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText().trimmed();
}

}  // namespace

class QtTextsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(installQtRussianTranslations(*QCoreApplication::instance()),
                 "Qt's translations (qt6-translations-l10n) are not installed");
    }

    void messageBoxButtonsAreRussian() {
        QMessageBox box(QMessageBox::NoIcon, expected::kApplicationTitle, QStringLiteral("…"),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
        // Russian keeps the Latin "OK" on its buttons, as Qt's translation does.
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    }

    // The folder dialog of "Другая папка…" where the desktop has no dialog of its own.
    void folderDialogIsRussian() {
        QFileDialog dialog(nullptr, QStringLiteral("Другая папка"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QStringList buttons;
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (!button->isVisible()) continue;
            buttons.append(button->text());
            QVERIFY2(!hasLatinWord(button->text()), qPrintable(button->text()));
            QVERIFY2(!hasLatinWord(button->toolTip()), qPrintable(button->toolTip()));
        }
        QVERIFY2(buttons.contains(QStringLiteral("&Выбрать")), qPrintable(buttons.join('|')));
        QVERIFY2(buttons.contains(QStringLiteral("Отмена")), qPrintable(buttons.join('|')));
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisible())
                QVERIFY2(!hasLatinWord(label->text()), qPrintable(label->text()));
        }
    }

    // Each tooltip as Qt shows it on hovering: no wider than the screen, and a long one wrapped
    // into lines of readable length instead of one line across the screen.
    void toolTipsAreParagraphsWithinTheScreen() {
        QTemporaryDir programFolder;
        WindowServices services;
        Form_Main form(services.services(programFolder.path()));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QFontMetrics metrics(QToolTip::font());
        const int readableWidth = metrics.averageCharWidth() * 70;
        int shown = 0;
        for (QWidget* widget : form.findChildren<QWidget*>()) {
            if (widget->toolTip().isEmpty()) continue;
            const QPoint centre = widget->rect().center();
            QHelpEvent hover(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
            QApplication::sendEvent(widget, &hover);
            QWidget* tip = shownTip();
            if (tip == nullptr)
                QFAIL(qPrintable(widget->objectName() + QStringLiteral(": no tip")));
            const QString name = widget->objectName();
            const int screenWidth = widget->screen()->geometry().width();
            QVERIFY2(
                tip->width() <= screenWidth,
                qPrintable(name + QStringLiteral(": %1 > %2").arg(tip->width()).arg(screenWidth)));
            QVERIFY2(tip->width() <= readableWidth,
                     qPrintable(name +
                                QStringLiteral(": %1 > %2").arg(tip->width()).arg(readableWidth)));
            // A text that needs more than one line is wrapped, not cut.
            if (metrics.horizontalAdvance(plainText(widget->toolTip())) > readableWidth) {
                QVERIFY2(tip->height() >= 2 * metrics.lineSpacing(), qPrintable(name));
            }
            QToolTip::hideText();
            ++shown;
        }
        QCOMPARE(shown, 14);  // the 13 of the window's own controls and "Точное время"'s
    }
};

QTEST_MAIN(QtTextsTest)
#include "qt_texts_test.moc"
