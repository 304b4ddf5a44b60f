#include "platform/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

constexpr char kPictureProperty[] = "nlPicture";

QAccessibleInterface* pictureInterface(const QString&, QObject* object) {
    if (!object || !object->isWidgetType() || !object->property(kPictureProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
}

}  // namespace

void markAsPicture(QWidget* widget) {
    static const bool installed = [] {
        QAccessible::installFactory(pictureInterface);
        return true;
    }();
    (void)installed;
    widget->setProperty(kPictureProperty, true);
}

}  // namespace platform
