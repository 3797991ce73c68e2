package org.vellomar;

import android.content.ContentProvider;
import android.content.ContentValues;
import android.database.Cursor;
import android.database.MatrixCursor;
import android.net.Uri;
import android.os.ParcelFileDescriptor;
import android.provider.OpenableColumns;
import java.io.File;
import java.io.FileNotFoundException;

/**
 * Hands the share sheet's target app the one screenshot, read only. No path from the URI reaches the
 * file system: the only name served is {@link #FILE} in the files folder.
 */
public final class ShareProvider extends ContentProvider {
    static final String AUTHORITY = "org.vellomar.share";
    static final String FILE = "Image_Save.png";

    @Override
    public boolean onCreate() {
        return true;
    }

    private File screenshot(Uri uri) throws FileNotFoundException {
        if (uri.getPathSegments().size() != 1 || !FILE.equals(uri.getLastPathSegment()))
            throw new FileNotFoundException(uri.toString());
        return new File(getContext().getFilesDir(), FILE);
    }

    @Override
    public ParcelFileDescriptor openFile(Uri uri, String mode) throws FileNotFoundException {
        if (!"r".equals(mode)) throw new SecurityException("the screenshot is read only");
        return ParcelFileDescriptor.open(screenshot(uri), ParcelFileDescriptor.MODE_READ_ONLY);
    }

    @Override
    public String getType(Uri uri) {
        return "image/png";
    }

    @Override
    public Cursor query(Uri uri, String[] projection, String selection, String[] args, String order) {
        File f;
        try {
            f = screenshot(uri);
        } catch (FileNotFoundException e) {
            return null;
        }
        MatrixCursor c = new MatrixCursor(new String[] {OpenableColumns.DISPLAY_NAME, OpenableColumns.SIZE});
        c.addRow(new Object[] {FILE, f.length()});
        return c;
    }

    @Override
    public Uri insert(Uri uri, ContentValues values) {
        throw new UnsupportedOperationException("read only");
    }

    @Override
    public int delete(Uri uri, String selection, String[] args) {
        throw new UnsupportedOperationException("read only");
    }

    @Override
    public int update(Uri uri, ContentValues values, String selection, String[] args) {
        throw new UnsupportedOperationException("read only");
    }
}
