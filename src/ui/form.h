#pragma once
// The base of every window: design sizes in twips, centring, the place in the list of open
// windows, how a close request from outside is met, and the one way a window reports that the
// store failed.

#include "store/datastore.h"
#include "ui/screen.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <utility>

namespace tavix::ui {

class Form : public QMainWindow {
    Q_OBJECT
public:
    // `name` is the window's name (frmTitM …), also its objectName.
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    // The factor of twips and fonts this window was built at and works at (ui/screen.h).
    double scale() const { return m_scale; }

    // Runs once, when the window is first shown through Forms::show.
    virtual void load() {}

    // The client area is `width` × `height` twips; the window centres itself on the screen.
    void setDesignSize(double width, double height);
    void centreOnScreen();

    // Opens this window's connection and puts it in the shared slot. On failure shows the one
    // message naming the store file and returns null; the window stays as usable as it can.
    ConnectionPtr openConnection();

    // A store failure told as what it is: `prescribedText` in a critical box (the program's title
    // unless `title` is given), the engine's reason in the box's detailed text, and both in the
    // log. An empty `prescribedText` stands for the store's own message (storeFailureText()).
    void reportStoreError(const QString& prescribedText, const QString& engineReason, const QString& title = QString());

    // Whether the window has a close box of its own. A window without one refuses a close request
    // from outside (title bar, Alt+F4, the taskbar) and is left only through its own buttons; a
    // window with one takes such a request as its way out (leaveByCloseBox()).
    bool hasCloseBox() const { return m_closeBox; }

protected:
    void setCloseBox(bool closeBox) { m_closeBox = closeBox; }
    // A close request from outside on a window with a close box: what the window's own way out
    // does before it closes. False keeps the window open.
    virtual bool leaveByCloseBox() { return true; }
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend void placeOverWorkArea(QWidget* window);
    // A window the program keeps over the whole work area itself (placeOverWorkArea): put back
    // there whenever its frame or its place changes.
    void keepOverWorkArea();
    bool m_closeBox = false;
    bool m_placed = false;
    bool m_refitPending = false;
    double m_scale;
};

// The open windows, front first, and how one window shows another.
class Forms {
public:
    // Shows the window of type W: brings it to the front when it is open, otherwise makes it
    // with its inputs, shows it and runs its load.
    template <class W, class... Inputs> static W* show(Inputs&&... inputs)
    {
        if (W* open = find<W>()) {
            raise(open);
            return open;
        }
        const ScaleScope scope(designedScale<W>());
        W* w = new W(std::forward<Inputs>(inputs)...);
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

    // The factor a window of type W is built at: fitted to its own design when it declares one
    // (a maximised window: static QSizeF maximisedDesign(), twips), otherwise the screen's.
    template <class W> static double designedScale()
    {
        if constexpr (requires { W::maximisedDesign(); })
            return windowScale(W::maximisedDesign());
        else
            return baseScale();
    }

    static QList<Form*> open(); // front first
    static Form* front();
    static Form* byName(const QString& name);
    static QStringList names(); // front first
    static void raise(Form* form);
    static void present(Form* form); // owned by the owner window, then shown, brought to front, loaded

    // The window every other window is owned by (the title window): they open in front of it and
    // the window manager keeps it behind them. None: windows are on their own.
    static void setOwner(Form* owner);
    static Form* owner();

    // Called after a window joins or leaves the list (the title window's menu waits while any
    // other window is open).
    static void setListObserver(std::function<void()> observer);

    // Ends the program: empties the shared slot and closes every window; writes nothing.
    static void endProgram();
    // What ending does after the windows are closed (the program quits its event loop).
    static void setEndHandler(std::function<void()> handler);

private:
    friend class Form;
    static void added(Form* form);
    static void removed(Form* form);
};

// Shows a window without a close box over the whole work area of its screen under a window
// manager of X11, at a fixed size and without asking the window manager to maximise it: the
// window manager then has no maximise, restore or resize to offer, and the window is mapped at
// its final size (the frame the window manager adds is taken from the last framed window seen,
// and the window is put right once its own frame is known). ui::showMaximised calls it.
void placeOverWorkArea(QWidget* window);

// The headline of a store failure after start-up: what could not be read or saved ("… из базы
// данных задания раздела."); the engine's reason goes into the details (Form::reportStoreError).
QString storeReadFailure(const QString& what);
QString storeSaveFailure(const QString& what);

// The message a window shows when the store cannot be opened or used, naming the store file.
// The program's start-up gives the text (setStoreFailureText); without it, the store's path.
QString connectionFailureMessage();
void setStoreFailureText(std::function<QString()> text);

} // namespace tavix::ui
