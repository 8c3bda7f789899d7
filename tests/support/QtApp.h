#pragma once
// For test folders named qt*: one QApplication for the whole test program,
// made before the first test and destroyed after the last (a static one would
// outlive Qt's own statics). Include this header in one or more test files;
// the tests run on the offscreen platform (QT_QPA_PLATFORM=offscreen).

#include <gtest/gtest.h>

#include <QApplication>

namespace testsupport {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override { delete app_; }

private:
    int argc_ = 1;
    char name_[8] = "stavrix";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

inline ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace testsupport
