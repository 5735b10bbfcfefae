#include "app/globals.h"

#include "app/main_window.h"
#include "app/navigation.h"
#include "app/program.h"
#include "modes/score_board.h"

namespace {
Program* currentProgram = nullptr;
窗口_主界面* mainWindow = nullptr;
} // namespace

void setCurrentProgram(Program* program)
{
    currentProgram = program;
}

void 设置主窗口(窗口_主界面* window)
{
    mainWindow = window;
}

CountryDatabase& 国家数据库()
{
    return currentProgram->countries;
}

SpeechEngine* 朗读对象()
{
    return currentProgram ? currentProgram->speech.get() : nullptr;
}

QString 配置文件名()
{
    return currentProgram ? currentProgram->settingsPath : QString();
}

窗口_主界面* 主窗口()
{
    return mainWindow;
}

int 限时秒数()
{
    return mainWindow ? mainWindow->scoreBoard().secondsLeft() : 0;
}

QWidget* 当前子窗口()
{
    return mainWindow ? mainWindow->navigation().current() : nullptr;
}

void 子程序_应用限时()
{
    if (mainWindow)
        mainWindow->scoreBoard().applyLimit();
}

void 子程序_显示当前时间()
{
    if (mainWindow)
        mainWindow->scoreBoard().showTimeOfDay();
}

void 子程序_重置计分()
{
    if (mainWindow)
        mainWindow->scoreBoard().reset();
}

void 子程序_判定答案(int value)
{
    if (mainWindow)
        mainWindow->scoreBoard().judge(value);
}

void 子程序_成绩报告()
{
    if (mainWindow)
        mainWindow->scoreBoard().report();
}
