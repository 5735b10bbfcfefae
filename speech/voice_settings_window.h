#pragma once
// 窗口_语音设置 and USER.ini (being built).

// The click handler of the main window's 按钮语音设置.
void 按钮语音设置_被单击();
void 子程序_应用语音设置();
