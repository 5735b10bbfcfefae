#include "app/globals.h"

#include "data/country_database.h"

int 限时秒数 = 0;
SpeechEngine* 朗读对象 = nullptr;
QString 配置文件名;

namespace {
窗口_主界面* mainWindow = nullptr;
}

CountryDatabase& 国家数据库()
{
    static CountryDatabase database;
    return database;
}

窗口_主界面* 主窗口()
{
    return mainWindow;
}

void 设置主窗口(窗口_主界面* window)
{
    mainWindow = window;
}
