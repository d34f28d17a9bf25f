#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Exception;
class QWidget;

// What the error message box shows. Kept as data so a test can read it
// instead of a person.
struct MessageBoxRequest {
    QString text;
    QString caption;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// The application object: owns the forms, runs the event loop, runs click
// handlers and shows the errors that end them. Stands on a QApplication that
// the program entry creates first.
class TApplication {
public:
    template <class Form>
    void CreateForm(Form*& reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        forms_.push_back(std::move(form));
    }
    // Shows the first form created and runs the event loop until it ends.
    void Run();
    // Releases the forms; Run() does it when the loop ends.
    void DestroyForms();

    // Dispatches every pending event and returns when none is left.
    void ProcessMessages();

    // Runs one click handler. An Exception raised in it ends it and is
    // shown in the message box; a request to end the program made while any
    // handler runs takes effect when the outermost one returns.
    void RunHandler(const std::function<void()>& handler);
    bool InHandler() const { return handlerDepth_ > 0; }

    // Records a request to end the program, made while a handler runs; it
    // takes effect when the outermost handler returns.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The executable's file name without its folder, cut at its first '.',
    // with every character after the first in lower case.
    QString Title() const;
    void ShowException(const Exception& error);

    using MessageBoxFunction = std::function<void(const MessageBoxRequest&)>;
    // Replaces the modal message box, for tests; an empty function restores it.
    void SetMessageBox(MessageBoxFunction show) { showMessageBox_ = std::move(show); }

private:
    // The window the message box belongs to, and hands the activation back
    // to: the active one, else the main form.
    QWidget* MessageBoxOwner() const;

    std::vector<std::unique_ptr<QWidget>> forms_;
    int handlerDepth_ = 0;
    bool terminated_ = false;
    MessageBoxFunction showMessageBox_;
};

extern TApplication* const Application;
