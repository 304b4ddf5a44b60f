// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures (a formula, the plot): the widgets marked as such answer as
// images, with a label-for relation to the fields they are tied to.
#include "platform/accessibility/PictureInterface.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "platform/Accessibility.h"

namespace platform {

namespace {

constexpr char kPictureProperty[] = "nlPicture";
// On a picture: the objectNames of the sibling fields it labels.
constexpr char kPictureForProperty[] = "nlPictureFor";

// A picture: an image with its name and description, and a label-for
// relation to each field whose meaning it shows. (Qt 6.4 carries no
// described-by relation to AT-SPI, and a labelled-by relation on the field
// would make screen readers speak the picture's name instead of the
// field's, so the relation is given from the picture's side only.)
class PictureInterface : public QAccessibleWidget {
public:
    explicit PictureInterface(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto result = QAccessibleWidget::relations(match);
        if (!(match & QAccessible::Labelled)) return result;
        const QWidget* parent = widget()->parentWidget();
        if (!parent) return result;
        const QStringList fields = widget()->property(kPictureForProperty).toStringList();
        for (const QString& name : fields) {
            auto* field = parent->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field))
                result.append({iface, QAccessible::Labelled});
        }
        return result;
    }
};

}  // namespace

namespace accessibility {

bool isMarkedAsPicture(const QObject* object) {
    return object->property(kPictureProperty).toBool();
}

QAccessibleInterface* newPictureInterface(QWidget* picture) {
    return new PictureInterface(picture);
}

}  // namespace accessibility

void markAsPicture(QWidget* widget) {
    installAccessibility();
    widget->setProperty(kPictureProperty, true);
}

void tieToPicture(QWidget* field, QWidget* picture) {
    QStringList fields = picture->property(kPictureForProperty).toStringList();
    if (!fields.contains(field->objectName())) fields << field->objectName();
    picture->setProperty(kPictureForProperty, fields);
}

}  // namespace platform
