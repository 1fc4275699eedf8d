# Installation and the workstation package (cpack -G DEB in the build folder).
#
# The client keeps its run-time folders beside the executable, so everything goes to one
# program folder; the pieces the site writes are links out of it into /etc and /var/lib,
# where they survive upgrades and removal and go with a purge (packaging/debian/).

set(ERP_PACKAGE chengzhou-erp)
set(ERP_PROGRAM_DIR lib/${ERP_PACKAGE})
set(ERP_LINK_DIR ${CMAKE_BINARY_DIR}/package-links)

install(TARGETS erp erp-admin RUNTIME DESTINATION ${ERP_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Reports ${CMAKE_SOURCE_DIR}/Images DESTINATION ${ERP_PROGRAM_DIR})
# The help folder as the build leaves it beside the executable: the manual made into HTML,
# without its Markdown sources.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Help DESTINATION ${ERP_PROGRAM_DIR} PATTERN manual EXCLUDE)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Help/manual.html DESTINATION ${ERP_PROGRAM_DIR}/Help OPTIONAL)
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Help/manual-images DESTINATION ${ERP_PROGRAM_DIR}/Help OPTIONAL)

# The links are made in the build folder and installed as links.
file(MAKE_DIRECTORY ${ERP_LINK_DIR}/program ${ERP_LINK_DIR}/bin)
file(CREATE_LINK /etc/${ERP_PACKAGE}/Database.bin ${ERP_LINK_DIR}/program/Database.bin SYMBOLIC)
file(CREATE_LINK /var/lib/${ERP_PACKAGE}/Data ${ERP_LINK_DIR}/program/Data SYMBOLIC)
file(CREATE_LINK /var/lib/${ERP_PACKAGE}/Backup ${ERP_LINK_DIR}/program/Backup SYMBOLIC)
file(CREATE_LINK ../${ERP_PROGRAM_DIR}/erp-admin ${ERP_LINK_DIR}/bin/${ERP_PACKAGE}-admin SYMBOLIC)
install(FILES ${ERP_LINK_DIR}/program/Database.bin ${ERP_LINK_DIR}/program/Data ${ERP_LINK_DIR}/program/Backup
        DESTINATION ${ERP_PROGRAM_DIR})
install(FILES ${ERP_LINK_DIR}/bin/${ERP_PACKAGE}-admin DESTINATION bin)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/${ERP_PACKAGE}.sh DESTINATION bin RENAME ${ERP_PACKAGE})

# The connection file as shipped holds no password; the maintainer scripts give it to the
# package's group alone before the site fills it in.
install(FILES ${CMAKE_SOURCE_DIR}/app/Database.bin DESTINATION /etc/${ERP_PACKAGE}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${ERP_PACKAGE}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${ERP_PACKAGE}.svg DESTINATION share/icons/hicolor/scalable/apps)

# The package's documents, the change log compressed as Debian keeps it.
execute_process(COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog
                OUTPUT_FILE ${ERP_LINK_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${ERP_LINK_DIR}/changelog.gz
        DESTINATION share/doc/${ERP_PACKAGE})

# cpack takes what is built: build erp, erp-admin and manual (and manual-shots for the
# pictures) first, not every test.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ERP_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "澄舟ERP <erp@chengzhou.example>")
set(CPACK_PACKAGE_VENDOR "澄舟")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "production management client for made-to-order shops")
set(CPACK_PACKAGE_DESCRIPTION
    "The 澄舟ERP desktop client: customer orders and their approval,\n\
production notes, material picking, stock, purchasing, receivables and\n\
payables, reports, users and rights, personnel. Every workstation shares\n\
one database: the embedded one made at installation, or a PostgreSQL server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://chengzhou.example/erp")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan cannot see them: the database drivers, the
# display plugins, the group made at installation, libpq, whose functions the client takes
# from the PostgreSQL driver's copy only when it opens a server connection, and the workbook
# writer, loaded at the first export; and Qt's own Chinese texts, without which the
# message boxes' 是/否 and 确定/取消 read in English on a fresh workstation. The reports' charts
# need Qt Charts, named here too so that the package says so even where the scan is off.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "adduser, libqt6sql6-sqlite, libqt6sql6-psql, libpq5, libxlsxwriter4, qt6-qpa-plugins, qt6-translations-l10n, libqt6charts6")
# The input method bridge the clerks type Chinese with (IBus is built into Qt), the fonts
# that show it, and the desktop's handler that opens the manual.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fcitx5-frontend-qt6, fonts-noto-cjk, xdg-utils")
# A PostgreSQL site's backups, and an existing SQL Server site through ODBC.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client, libqt6sql6-odbc, tdsodbc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/conffiles
    ${CMAKE_SOURCE_DIR}/packaging/debian/postinst
    ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
