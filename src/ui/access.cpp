/*
 * Gives a self-drawn indicator a voice for screen readers. The first ValueIndicator installs a
 * factory with Qt, which calls it when an accessible object is wanted; the object then reads the
 * value straight from the widget. setValue stores the number and announces changes.
 */
#include "ui/access.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <algorithm>

namespace tavix::ui {

namespace {
class ValueIndicatorAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ValueIndicatorAccessible(ValueIndicator* w) : QAccessibleWidget(w, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override { return indicator()->value(); }
    void setCurrentValue(const QVariant&) override {} // read only
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    ValueIndicator* indicator() const { return static_cast<ValueIndicator*>(widget()); }
};

QAccessibleInterface* valueIndicatorFactory(const QString& className, QObject* object)
{
    // The name is compared with its namespaces, so moving or renaming the class means changing
    // this string too.
    if (className == QLatin1String("tavix::ui::ValueIndicator") && object && object->isWidgetType())
        return new ValueIndicatorAccessible(static_cast<ValueIndicator*>(object));
    return nullptr;
}
} // namespace

ValueIndicator::ValueIndicator(QWidget* parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(valueIndicatorFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ValueIndicator::setValue(int percent, const QString& text)
{
    // A value of 120 is kept as 100, and a repeated value raises no event, though the description
    // is still replaced.
    const int clamped = std::clamp(percent, 0, 100);
    if (clamped != m_value) {
        m_value = clamped;
        QAccessibleValueChangeEvent event(this, m_value);
        QAccessible::updateAccessibility(&event);
    }
    setAccessibleDescription(text);
}

} // namespace tavix::ui
