function v = velmora_version()
  %VELMORA_VERSION  Versions of the gateway and of its Tango interface.
  %   V = VELMORA_VERSION() gives a struct with the fields gateway (the MEX file's version, tag -2)
  %   and interface (the version of its Tango interface, tag -1), both char rows.
  %
  %   Example:
  %     v = velmora_version()
  %
  %   See also VELMORA, VELMORA_LAST_ERROR.
  v = struct('gateway', gateway('velmora', -2), 'interface', gateway('velmora', -1));
end
