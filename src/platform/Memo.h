#pragma once

#include "Controls.h"
#include "KeyFile.h"

#include <QPlainTextEdit>
#include <QString>

#include <cstddef>

// The lines of a text view. The text is single-byte: each character is one
// byte of the file it came from (Latin-1 both ways). Lines are the text's
// own, separated by CR LF, whatever the view's wrapping shows.
class TStrings {
public:
    explicit TStrings(QPlainTextEdit& view) : view_(view) {}

    void Clear();
    // Replaces the text with a file's, up to its first NUL byte, every line
    // break becoming CR LF. Raises "Cannot open file <path>" or, above the
    // view's capacity, "Text exceeds memo capacity".
    void LoadFromFile(const QString& path);
    // Writes the text byte for byte; see WriteFileReplacing.
    void SaveToFile(const QString& path) const;

    // Line `index` without its break and cut to MaxLineLength; empty past
    // the last line.
    QString Strings(int index) const;
    // Appends `line` and CR LF when the text is empty or ends with a break,
    // else CR LF and then `line`.
    void Add(const QString& line);
    QString Text() const;

    // The most text a view holds, in characters (KeyFile.h).
    static constexpr std::size_t Capacity = ViewCapacity;

private:
    QPlainTextEdit& view_;
};

class TMemo : public QPlainTextEdit, public TObject {
public:
    explicit TMemo(QWidget* parent);

    TStrings* const Lines;

private:
    TStrings lines_;
};
