#include "support/app_bench.h"

#include "mainframe/main_host.h"
#include "platform/profile.h"

AppBench::~AppBench() {
    StopAll();
}

void AppBench::StartModule(std::unique_ptr<Module> module) {
    TheMainHost().StartModule(*module);
    modules_.push_back(std::move(module));
}

void AppBench::StopAll() {
    while (!modules_.empty()) {
        TheMainHost().StopModule(*modules_.back());
        modules_.pop_back();
    }
}

void AppBench::ClearProfile() {
    Profile& profile = AppProfile();
    for (const QString& section : profile.Sections())
        profile.RemoveSection(section);
}
