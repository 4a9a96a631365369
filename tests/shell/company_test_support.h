#pragma once
// Shared set-up of the company, computer and user tests: a main database made
// by the start-up, and company databases named with the installation's
// prefix so that every database a test makes is dropped with it.
#include <gtest/gtest.h>

#include "db/app_context.h"
#include "shell/company_load.h"
#include "shell/company_master.h"
#include "shell/connection_settings.h"
#include "shell/startup.h"
#include "test_env.h"

// The start-up on a fresh installation: main database, staging file, and the
// workstation "TILL-1" left undefined (the computer form's road).
inline void MakeMainDatabase(TestInstallation& inst) {
    inst.prompts.answers = {Answer::Yes};
    SetMachineNameOverride(QStringLiteral("TILL-1"));
    ASSERT_EQ(RunStartup(inst.folder()), FirstWindow::ComputerForm);
    inst.prompts.told.clear();
    inst.prompts.asked.clear();
    SetCompanyDbPrefix(inst.dbName(QStringLiteral("VR")));
}

// Restores the database prefix when a test ends.
struct CompanyPrefixReset {
    ~CompanyPrefixReset() { SetCompanyDbPrefix(QString()); }
};

// A complete record of a new company as the form would send it.
inline CompanyRecord NewCompany(const QString& name, const QString& instDir = QString()) {
    CompanyRecord r;
    r.company = name;
    r.city = QStringLiteral("SURAT");
    r.country = QStringLiteral("INDIA");
    r.director = QStringLiteral("R PATEL");
    r.orgName = QStringLiteral("Single Ver");
    r.dateFormat = QStringLiteral("YYYY-MM-DD");
    r.fromDate = QStringLiteral("01/04/2024");
    r.uptoDate = QStringLiteral("31/03/2025");
    r.instDir = instDir;
    r.dbName = CompanyDbPrefix() + instDir;
    return r;
}

// Creates a company through the save routine with a hand-given code.
inline CompanyWriteResult CreateCompany(const QString& name, const QString& instDir) {
    CompanyWriteOptions o;
    o.createMissingDatabase = true;
    return WriteCompany(gMainConn, CurrentServerSettings(), NewCompany(name, instDir), o);
}
