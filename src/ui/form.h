#pragma once
// The base of every window: design sizes in twips, centring, the place in the list of open
// windows, and the one way a window reports that its connection to the store failed.

#include "store/datastore.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>

namespace tavix::ui {

class Form : public QMainWindow {
    Q_OBJECT
public:
    // `name` is the window's name (frmTitM …), also its objectName.
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    // Runs once, when the window is first shown through Forms::show.
    virtual void load() {}

    // The client area is `width` × `height` twips; the window centres itself on the screen.
    void setDesignSize(double width, double height);
    void centreOnScreen();

    // Opens this window's connection and puts it in the shared slot. On failure shows the one
    // message naming the store file and returns null; the window stays as usable as it can.
    ConnectionPtr openConnection();

protected:
    void closeEvent(QCloseEvent* event) override;
};

// The open windows, front first, and how one window shows another.
class Forms {
public:
    // Shows the window of type W: brings it to the front when it is open, otherwise makes it,
    // shows it and runs its load.
    template <class W> static W* show()
    {
        if (W* open = find<W>()) {
            raise(open);
            return open;
        }
        W* w = new W;
        present(w);
        return w;
    }
    template <class W> static W* find()
    {
        for (Form* f : open())
            if (W* w = qobject_cast<W*>(f))
                return w;
        return nullptr;
    }

    static QList<Form*> open();   // front first
    static Form* front();
    static Form* byName(const QString& name);
    static QStringList names();   // front first
    static void raise(Form* form);
    static void present(Form* form); // show, bring to front, load

    // Ends the program: empties the shared slot and closes every window; writes nothing.
    static void endProgram();
    // What ending does after the windows are closed (the program quits its event loop).
    static void setEndHandler(std::function<void()> handler);

private:
    friend class Form;
    static void added(Form* form);
    static void removed(Form* form);
};

QString connectionFailureMessage();

} // namespace tavix::ui
