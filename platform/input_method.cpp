#include "platform/input_method.h"

#include "platform/outside.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>

#include <cstring>

namespace platform {

bool inputMethodComposes()
{
    if (const auto& answer = outside().inputMethodComposes)
        return answer();
    const QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    const QPlatformInputContext* context = integration ? integration->inputContext() : nullptr;
    return context && context->isValid()
           && std::strcmp(context->metaObject()->className(), "QComposeInputContext") != 0;
}

} // namespace platform
