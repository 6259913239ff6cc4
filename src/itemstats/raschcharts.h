#pragma once
// The charts of a Rasch calibration, widgets of their own that any window can hold: the Wright
// map (the attempts' abilities as a histogram on the left of one logit scale, the tasks at their
// difficulties on the right) and a task's characteristic curve (the model's P(θ) with the
// observed shares of right answers of groups of attempts by ability).

#include "itemstats/raschdata.h"
#include "ui/surface.h"

namespace tavix::itemstats {

struct MapTask {
    int column = 0;
    QString label;
    double difficulty = 0;
};

class WrightMap : public ui::Surface {
    Q_OBJECT
public:
    explicit WrightMap(QWidget* parent = nullptr);
    void setMap(const QVector<double>& abilities, const QVector<MapTask>& tasks);
    void setSelected(int column);
    // The logit range drawn (whole logits, at least −3 .. 3).
    double low() const { return m_low; }
    double high() const { return m_high; }

signals:
    void taskClicked(int column);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void redraw();
    QVector<double> m_abilities;
    QVector<MapTask> m_tasks;
    QVector<std::pair<QRectF, int>> m_boxes; // the task labels in twips
    int m_selected = -1;
    double m_low = -3, m_high = 3;
};

class CharacteristicCurve : public ui::Surface {
    Q_OBJECT
public:
    explicit CharacteristicCurve(QWidget* parent = nullptr);
    // An empty title: nothing to show.
    void setCurve(const QString& title, double difficulty, const QVector<CurvePoint>& observed);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();
    QString m_title;
    double m_difficulty = 0;
    QVector<CurvePoint> m_observed;
};

} // namespace tavix::itemstats
