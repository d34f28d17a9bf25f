/*
 * Keeps a view's lines in the QPlainTextEdit document itself, one text block a line, with no
 * second copy. Loading and saving convert through Latin-1. Line breaks exist only as block
 * boundaries, so Text() puts CR LF back between blocks.
 */
#include "Memo.h"

#include "FileSystem.h"
#include "NativePath.h"
#include "KeyFile.h"
#include "KeyText.h"
#include "ResultReport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <string>
#include <vector>

void TStrings::Clear()
{
    view_.clear();
}

void TStrings::LoadFromFile(const QString& path)
{
    const std::string text = ReadViewText(NativePath(path));
    view_.setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

void TStrings::SaveToFile(const QString& path) const
{
    std::vector<std::string> lines;
    for (QTextBlock block = view_.document()->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text().toLatin1().toStdString());
    WriteFileReplacing(NativePath(path), ResultFileBytes(lines));
}

QString TStrings::Strings(int index) const
{
    const QTextBlock block = view_.document()->findBlockByNumber(index);
    return block.isValid() ? block.text().left(static_cast<qsizetype>(MaxLineLength)) : QString();
}

void TStrings::Add(const QString& line)
{
    QTextCursor cursor(view_.document());
    cursor.movePosition(QTextCursor::End);
    // The last block is empty both for an empty text and after a final break. Adding "a" there
    // gives "a" and a break, while adding it to "x" gives "x", a break and "a" with none after it.
    const bool endsWithBreak = cursor.block().text().isEmpty();
    cursor.insertText(endsWithBreak ? line + u'\n' : u'\n' + line);
}

QString TStrings::Text() const
{
    QString text;
    for (QTextBlock block = view_.document()->begin(); block.isValid(); block = block.next()) {
        if (block != view_.document()->begin())
            text += QStringLiteral("\r\n");
        text += block.text();
    }
    return text;
}

// Lines is declared before lines_, so it is set first; only the address is taken here.
TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), Lines(&lines_), lines_(*this)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}
