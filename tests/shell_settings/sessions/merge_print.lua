-- A session that merges the sheets of DRW0002 into the PDF that OUT names (Orsel writes
-- pdf\pdf_conf.xml), then ends.
host.activate(host.open("DRW0002.drw"))
host.command("USER_PDF_MERGE")
ui.set_text("IDD_PDF_MERGE", "IDC_PDF_MERGE_OUTPUT", os.getenv("OUT"))
ui.click("IDD_PDF_MERGE", "IDOK")
print("merged")
