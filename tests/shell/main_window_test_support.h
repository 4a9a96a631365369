#pragma once
// Set-up of the main window tests: a main database made by the start-up, a
// complete company database for the cash day, and a form manager that
// records every opening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "shell/company_load.h"
#include "ui/form_manager_ui.h"
#include "shell/frmmainho.h"
#include "shell/startup.h"
#include "test_env.h"

// One opening as the forms saw it: the globals at that moment included.
struct Opened {
    QString form;
    QString formMode;
    QString reportKind;
    QList<FormPreset> presets;
    bool created = false;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>();
        inst->prompts.answers = {Answer::Yes};
        SetMachineNameOverride(QStringLiteral("TILL-1"));
        ASSERT_EQ(RunStartup(inst->folder()), FirstWindow::ComputerForm);
        inst->prompts.told.clear();
        inst->prompts.asked.clear();
        gCompanyConn = OpenScratchStore(*inst, QStringLiteral("Co"), kCompanyConnName, schema::Store::Company);
        gInstDir = QStringLiteral("A24001");
        gCompanyName = QStringLiteral("ANAND STORES");
        gUserName.clear();
        gOrgName.clear();
        gDayEndFlag = 0;
        RegisterShellForms();
        FormManager::instance().setObserver([this](const FormOpening& o, QWidget*, bool created) {
            opened.append({o.form, gFormMode, gReportKind, o.presets, created});
        });
    }

    void TearDown() override {
        FormManager& forms = FormManager::instance();
        forms.setObserver(nullptr);
        SetAccessHook(nullptr);
        // Closing the main window opens the exit backup, so go round again.
        for (int round = 0; round < 3; ++round) {
            for (const QString& name : forms.openForms()) forms.close(name);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        delete main.data();
        QApplication::processEvents();
        gFormMode.clear();
        gReportKind.clear();
        gUserName.clear();
        gOrgName.clear();
        gDayEndFlag = 0;
        inst.reset();
    }

    frmmainho* openMain() {
        main = qobject_cast<frmmainho*>(FormManager::instance().open(QStringLiteral("frmmainho")));
        opened.clear();
        return main;
    }

    QStringList openedForms() const {
        QStringList names;
        for (const Opened& o : opened) names << o.form;
        return names;
    }

    std::unique_ptr<TestInstallation> inst;
    QPointer<frmmainho> main;
    QList<Opened> opened;
};
