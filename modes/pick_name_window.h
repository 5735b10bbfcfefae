#pragma once
// 窗口_选国名 (being built; for now only the navigation contract).
#include "modes/quiz_scoring.h"

class 窗口_选国名 : public QuizWindow {
public:
    窗口_选国名();

protected:
    void 出题() override {}
    void 复位() override {}
    int 最少记录数() const override { return 5; }
};
