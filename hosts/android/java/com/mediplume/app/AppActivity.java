package com.mediplume.app;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.ClipData;
import android.content.ContentResolver;
import android.content.ContentValues;
import android.content.Intent;
import android.net.Uri;
import android.opengl.GLSurfaceView;
import android.os.Build;
import android.os.Bundle;
import android.os.Environment;
import android.provider.MediaStore;
import android.util.Log;
import android.view.MotionEvent;

import androidx.core.content.FileProvider;

import com.google.android.gms.ads.MobileAds;
import com.google.android.gms.ads.RequestConfiguration;

import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

// The host activity: loads the game's library, runs it on the GL thread, and provides the three
// static methods the game calls (exit prompt, save and share the screenshot). Its class path is the
// game's AppActivityClassName setting; the library binds its native methods to this class by that
// path when it loads.
public class AppActivity extends Activity {
    private static final String TAG = "Mediplume";

    static {
        System.loadLibrary("mediplume");
    }

    // The static methods act on the activity in front.
    private static AppActivity current;

    private GLSurfaceView view;
    // Set on the GL thread, read on the UI thread.
    private volatile boolean launched;

    private static native void nativeInit(ClassLoader loader, String writablePath);
    private static native boolean nativeLaunch(int width, int height);
    private static native void nativeEnterBackground();
    private static native void nativeEnterForeground();
    private static native void nativeFrame();
    private static native void nativeTouch(int phase, int finger, float x, float y);
    private static native void nativeBackKey();

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
        initialiseAds();

        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setEGLConfigChooser(8, 8, 8, 8, 24, 8);
        view.setPreserveEGLContextOnPause(true);
        view.setRenderer(new GLSurfaceView.Renderer() {
            @Override
            public void onSurfaceCreated(GL10 gl, EGLConfig config) {}

            @Override
            public void onSurfaceChanged(GL10 gl, int width, int height) {
                // The game starts once, on the GL thread that runs it from then on.
                if (launched) return;
                launched = true;
                nativeInit(getClassLoader(), getFilesDir().getAbsolutePath() + "/");
                nativeLaunch(width, height);
            }

            @Override
            public void onDrawFrame(GL10 gl) {
                nativeFrame();
            }
        });
        setContentView(view);
    }

    // A game for young children: every ad request is marked as directed to children and under the
    // age of consent, with the most restrictive content rating. Set before the SDK starts, so no
    // request ever goes out without it.
    private void initialiseAds() {
        RequestConfiguration policy = MobileAds.getRequestConfiguration().toBuilder()
                .setTagForChildDirectedTreatment(RequestConfiguration.TAG_FOR_CHILD_DIRECTED_TREATMENT_TRUE)
                .setTagForUnderAgeOfConsent(RequestConfiguration.TAG_FOR_UNDER_AGE_OF_CONSENT_TRUE)
                .setMaxAdContentRating(RequestConfiguration.MAX_AD_CONTENT_RATING_G)
                .build();
        MobileAds.setRequestConfiguration(policy);
        MobileAds.initialize(this, status -> {});
    }

    @Override
    protected void onPause() {
        super.onPause();
        if (launched) view.queueEvent(AppActivity::nativeEnterBackground);
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        current = this;
        view.onResume();
        if (launched) view.queueEvent(AppActivity::nativeEnterForeground);
    }

    @Override
    protected void onDestroy() {
        if (current == this) current = null;
        super.onDestroy();
    }

    @Override
    public boolean onTouchEvent(MotionEvent event) {
        final int phase;
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN:
                phase = 0;
                break;
            case MotionEvent.ACTION_MOVE:
                phase = 1;
                break;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP:
                phase = 2;
                break;
            case MotionEvent.ACTION_CANCEL:
                phase = 3;
                break;
            default:
                return super.onTouchEvent(event);
        }
        if (!launched) return true;
        // Moves report every finger; the others only the one that went down or up.
        final boolean all = phase == 1 || phase == 3;
        final int first = all ? 0 : event.getActionIndex();
        final int last = all ? event.getPointerCount() - 1 : first;
        for (int i = first; i <= last; ++i) {
            final int finger = event.getPointerId(i);
            final float x = event.getX(i);
            final float y = event.getY(i);
            view.queueEvent(() -> nativeTouch(phase, finger, x, y));
        }
        return true;
    }

    @Override
    public void onBackPressed() {
        // The game decides: on the title it asks for the exit prompt (popup1), elsewhere it goes back.
        if (launched) view.queueEvent(AppActivity::nativeBackKey);
    }

    // --- Called by the game (on its GL thread) ---

    // The exit prompt; the game never exits by itself.
    public static void popup1() {
        final AppActivity activity = current;
        if (activity == null) return;
        activity.runOnUiThread(() -> new AlertDialog.Builder(activity)
                .setTitle("Exit")
                .setMessage("Do you want to leave the game?")
                .setPositiveButton("Yes", (dialog, which) -> activity.finish())
                .setNegativeButton("No", null)
                .show());
    }

    // Copies the screenshot `name` from the writable folder into the gallery.
    public static void SaveImageAndroidJNI(String name) {
        final AppActivity activity = current;
        final File file = screenshot(activity, name);
        if (file == null) return;
        final ContentResolver resolver = activity.getContentResolver();
        final ContentValues values = new ContentValues();
        values.put(MediaStore.Images.Media.DISPLAY_NAME, "Mediplume " + System.currentTimeMillis() + ".png");
        values.put(MediaStore.Images.Media.MIME_TYPE, "image/png");
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.Q) {
            values.put(MediaStore.Images.Media.RELATIVE_PATH, Environment.DIRECTORY_PICTURES + "/Mediplume");
            values.put(MediaStore.Images.Media.IS_PENDING, 1);
        }
        Uri uri = null;
        try {
            uri = resolver.insert(MediaStore.Images.Media.EXTERNAL_CONTENT_URI, values);
            if (uri == null) throw new IOException("the gallery refused the picture");
            try (InputStream in = new FileInputStream(file); OutputStream out = resolver.openOutputStream(uri)) {
                if (out == null) throw new IOException("cannot write to the gallery");
                final byte[] buffer = new byte[64 * 1024];
                for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
            }
            if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.Q) {
                values.clear();
                values.put(MediaStore.Images.Media.IS_PENDING, 0);
                resolver.update(uri, values, null, null);
            }
        } catch (IOException | SecurityException e) {
            // No half-written picture is left in the gallery.
            if (uri != null) resolver.delete(uri, null, null);
            Log.w(TAG, "cannot save " + file + ": " + e.getMessage());
        }
    }

    // Offers the screenshot `name` from the writable folder to the apps that can take a picture.
    public static void ShareImageAndroidJNI(String name) {
        final AppActivity activity = current;
        final File file = screenshot(activity, name);
        if (file == null) return;
        final Uri uri;
        try {
            uri = FileProvider.getUriForFile(activity, activity.getPackageName() + ".fileprovider", file);
        } catch (IllegalArgumentException e) {
            Log.w(TAG, "cannot share " + file + ": " + e.getMessage());
            return;
        }
        final Intent send = new Intent(Intent.ACTION_SEND)
                .setType("image/png")
                .putExtra(Intent.EXTRA_STREAM, uri)
                .addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
        // The grant travels with the clip data through the chooser to the app picked.
        send.setClipData(ClipData.newRawUri("", uri));
        activity.runOnUiThread(() -> activity.startActivity(Intent.createChooser(send, null)));
    }

    // The file `name` in the writable folder, or null. Only a plain file name is taken: the game
    // names a file it wrote there, never a path.
    private static File screenshot(AppActivity activity, String name) {
        if (activity == null || name == null || name.isEmpty() || name.equals(".") || name.equals("..")
                || !name.equals(new File(name).getName())) {
            Log.w(TAG, "no screenshot named " + name);
            return null;
        }
        final File file = new File(activity.getFilesDir(), name);
        if (!file.isFile()) {
            Log.w(TAG, "no screenshot at " + file);
            return null;
        }
        return file;
    }
}
