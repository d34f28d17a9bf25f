/*
 * Writes small files and reads each back with a capacity of 8 bytes, comparing both the status and
 * the text returned.
 */
#include "FileSystem.h"
#include "NativePath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(FileSystemTest, ReadsUpToCapacityAndStopsAtNul)
{
    QTemporaryDir dir;
    // The explicit length 10 keeps the bytes after the NUL, and the split literal stops "\05" from
    // being read as one octal escape. Ten bytes still fit when the NUL follows the eighth.
    const struct {
        QByteArray bytes;
        FileText::Status status;
        std::string text;
    } cases[] = {
        {"12345678", FileText::Ok, "12345678"},
        {"123456789", FileText::TooLarge, ""},
        {QByteArray("1234\0" "56789", 10), FileText::Ok, "1234"},
        {QByteArray("12345678\0" "9", 10), FileText::Ok, "12345678"},
        {"", FileText::Ok, ""},
    };
    for (const auto& [bytes, status, text] : cases) {
        QFile file(dir.filePath("case.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const FileText read = ReadTextFile(NativePath(file.fileName()), 8);
        EXPECT_EQ(read.status, status) << bytes.toStdString();
        EXPECT_EQ(read.bytes, text) << bytes.toStdString();
    }
}

} // namespace
