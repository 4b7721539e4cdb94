# Installation layout and the Debian package (scripts/package.sh runs cpack on it).
include(GNUInstallDirs)
# Installing (and cpack) takes what scripts/package.sh built, without building the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS tessary tessary-admin tessary-update RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The empty database a new data folder starts from (AppPaths looks in ../share/tessary/).
install(FILES ${CMAKE_BINARY_DIR}/bin/TessaryNull.db DESTINATION ${CMAKE_INSTALL_DATADIR}/tessary)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessary.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessary.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VENDOR "Tessary")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Warehouse stock: bills, stock checks, transfers and reports")
set(CPACK_PACKAGE_DESCRIPTION
    "Runs the stock of a small company's warehouses: stock-in and stock-out bills, stock checks,\n"
    "transfers and opening stock, with a movement ledger, per-storage quantities and average\n"
    "prices, summaries and reports. One workstation uses an embedded SQLite file; several share\n"
    "a PostgreSQL server. The interface is Chinese.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tessary)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tessary developers <tessary@localhost>")
# Libraries the programs link come from dpkg-shlibdeps; what Qt loads at run time does not show
# there: its database drivers, its own translations, the Chinese font the screens and prints use,
# and pg_dump/pg_restore for backups of a server database.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n, fonts-noto-cjk, postgresql-client")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fcitx5-frontend-qt6 | ibus")
include(CPack)
