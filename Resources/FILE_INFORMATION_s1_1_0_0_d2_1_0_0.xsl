<?xml version="1.0" encoding="UTF-8"?>
<!--
  File information 1.1 to 2.1.
  The older layout is not restructured: the section is copied, and its
  version element (the root's child named "version") states the version
  reached, 2.1.0.0; a document without one gets one, in the root's
  namespace and with the root's prefix, as the first child of the root.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>
  <xsl:variable name="version" select="'2.1.0.0'"/>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="/*/*[local-name() = 'version']">
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:value-of select="$version"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="/*[not(*[local-name() = 'version'])]">
    <xsl:variable name="prefix" select="substring-before(name(), ':')"/>
    <xsl:copy>
      <xsl:apply-templates select="@*"/>
      <xsl:element name="{concat($prefix, substring(':', 1, string-length($prefix)), 'version')}"
                   namespace="{namespace-uri()}">
        <xsl:value-of select="$version"/>
      </xsl:element>
      <xsl:apply-templates select="node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
