// Usage: keycompare_gui_bench [runs]   (on an X display; see gui-bench.sh)
//
// Times the compare operation as a person gets it: from the click on
// "Compare/Found Best common permutation" in the real window to the caption
// "Key compare", for a search that visits all 2^30 pairs. Beside it, in the
// same run, the search alone (the kernel's pipeline with nothing else to do),
// so the ratio shows how much of the window's own work, 32768 dispatch
// points and captions, the search hides. On an x86-64 processor with
// AVX-512, each run also clicks once as on one without it, where most
// desktops are: Highway is told to leave out its targets above AVX2, and
// the program picks from what is left.

#include "Application.h"
#include "ProcessorTargets.h"
#include "TableSearch.h"
#include "Timing.h"
#include "Unit1.h"

#include <hwy/targets.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Loads a key through the real button and dialog code; only the choice of
// file is made here instead of by a person.
void LoadKeyFile(TButton* button, const QString& path, std::uint8_t value)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    for (std::size_t i = 0; i < KeyLength; ++i)
        file.write(QByteArray::number(value) + "\r\n");
    file.close();
    TOpenDialog::SetChooser([path](TOpenDialog& dialog) {
        dialog.FileName = path;
        return true;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    TOpenDialog::SetChooser({});
}

// The click's time, from the click to the end of the compare operation.
double ClickSeconds()
{
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    // The caption reaches the X server with the next flush of the connection.
    QApplication::processEvents();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
    if (Form1->windowTitle() != QStringLiteral("Key compare") || BestCount != 0)
        qFatal("the compare operation did not end as expected");
    return seconds;
}

// Highway numbers its targets from the best, bit 0 up: these are all x86
// targets above AVX2, the AVX-512 ones.
constexpr std::int64_t AboveAvx2 = HWY_AVX2 - 1;

bool HasAvx512()
{
#if HWY_ARCH_X86
    return (keykernel::ProcessorTargets() & AboveAvx2) != 0;
#else
    return false;
#endif
}

double SearchAloneSeconds()
{
    const TableSearch search(Key1Perms, Key2Perms);
    QElapsedTimer timer;
    timer.start();
    search.run([](unsigned) {}, [](unsigned, RowRecord) {});
    return static_cast<double>(timer.nsecsElapsed()) * 1e-9;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication qtApplication(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Application->CreateForm(Form1);
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        qFatal("the window was not shown");

    // Key 1 all 0 and key 2 all 1 share no value: no pair agrees anywhere
    // and every pair is visited.
    QTemporaryDir dir;
    LoadKeyFile(Form1->Button1, dir.filePath("key1.txt"), 0);
    LoadKeyFile(Form1->Button2, dir.filePath("key2.txt"), 1);

    const bool avx512 = HasAvx512();
    std::string withoutPath;
    std::vector<double> clicks;
    std::vector<double> clicksWithout;
    std::vector<double> alone;
    for (int run = 0; run < runs; ++run) {
        clicks.push_back(ClickSeconds());
        alone.push_back(SearchAloneSeconds());
        if (avx512) {
            keykernel::LeaveOutTargets(AboveAvx2);
            withoutPath = KernelPathName(FastestKernelPath());
            clicksWithout.push_back(ClickSeconds());
            keykernel::LeaveOutTargets(0);
        }
    }
    std::printf("platform: %s, kernel path: %s, runs: %d (median)\n", qPrintable(QGuiApplication::platformName()),
                KernelPathName(FastestKernelPath()).c_str(), runs);
    std::printf("click to \"Key compare\", full search: %.3f s\n", Median(clicks));
    std::printf("search alone, same tables:          %.3f s\n", Median(alone));
    std::printf("window's share on top of the search: x%.2f\n", Median(clicks) / Median(alone));
    if (avx512)
        std::printf("without AVX-512 (%s), click to result: %.3f s\n", withoutPath.c_str(), Median(clicksWithout));
    Application->DestroyForms();
    return 0;
}
