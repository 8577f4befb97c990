#include "bench/support/measure.h"

#include <QApplication>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kivo::test::prepareProcess();
    const kivo::test::PrivateHome home;
    const QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
