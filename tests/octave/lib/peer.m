function out = peer(code)
  % Runs a few lines of PyTango (Debian's python3) against the same device: the independent side of
  % a cross-check. `code` sees `tango` imported and `DEV` bound to the device name; what it prints
  % comes back as text.
  py = getenv('VELMORA_PYTHON');
  if isempty(py), py = '/usr/bin/python3'; end
  file = [tempname() '.py'];
  fid = fopen(file, 'w');
  fprintf(fid, 'import os, tango\nDEV = os.environ["VELMORA_PEER_DEVICE"]\n%s\n', code);
  fclose(fid);
  [status, out] = system(sprintf('%s %s', py, file));
  delete(file);
  if status ~= 0
    error('peer failed: %s', out);
  end
end
